// lumov-dev new DIR: makes a small project that runs as it is, to start a
// game from. DIR must not exist yet or be empty: nothing is overwritten.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/dev/dev_command.h"
#include "app/dev/new_project_files.h"
#include "platform/core/host_file_write.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

int RunNew(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: lumov-dev new DIR\n");
    return 1;
  }
  const fs::path dir = argv[1];
  std::error_code ec;
  if (fs::exists(dir, ec) && (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec))) {
    std::fprintf(stderr, "lumov-dev new: %s already exists and is not an empty folder\n", argv[1]);
    return 1;
  }
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "lumov-dev new: %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  // The project is named after its folder, when the kernel's code page can
  // write the name.
  std::string title = fs::absolute(dir, ec).lexically_normal().filename().string();
  std::string kernelTitle;
  if (title.empty() || Utf8ToCp932Strict(title, kernelTitle) != std::string::npos) {
    title = "New game";
  }
  for (const TProjectFile& file : NewProjectFiles(title)) {
    if (file.bytes.empty() || !WriteHostFile((dir / file.name).string(), file.bytes)) {
      std::fprintf(stderr, "lumov-dev new: cannot write %s\n", (dir / file.name).c_str());
      return 1;
    }
  }
  std::printf("Made a new game in %s. Play it with:\n  lumov %s\n", argv[1], argv[1]);
  return 0;
}

TDevCommandRegistration reg{
    {"new", "new DIR", "make a new game project that runs as it is", RunNew}};

}  // namespace
}  // namespace lumov
