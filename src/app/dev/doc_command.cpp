// lumov-dev doc KERNELDIR [OUT.md]: writes the reference of the kernel script
// library, made from the doc comments of its class sources, to OUT.md or to
// standard output. docs/library.md is made with `lumov-dev doc kernel
// docs/library.md`.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/dev/dev_command.h"
#include "frontend/library_reference.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"

namespace lumov {
namespace {

std::string KernelPathOf(const char* hostPath) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(hostPath, ec);
  if (ec) path = hostPath;
  return KernelPathFromHost(path.lexically_normal().string());
}

int RunDoc(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: lumov-dev doc KERNELDIR [OUT.md]\n");
    return 1;
  }
  std::string error;
  std::vector<TClassDoc> classes = ReadLibraryDocs(KernelPathOf(argv[1]), error);
  if (!error.empty()) {
    std::fprintf(stderr, "lumov-dev doc: %s\n", Cp932ToUtf8(error).c_str());
    return 1;
  }
  std::string text = Cp932ToUtf8(RenderLibraryReference(classes));
  if (argc == 2) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (!WriteFileBytes(KernelPathOf(argv[2]), text)) {
    std::fprintf(stderr, "lumov-dev doc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

TDevCommandRegistration registration{
    {"doc", "doc KERNELDIR [OUT.md]", "write the kernel library's reference (Markdown)", RunDoc}};

}  // namespace
}  // namespace lumov
