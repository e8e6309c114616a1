// lumov-dev format FILE.lumov [MORE ...]: writes each class source laid out
// in the style of the kernel library to standard output (--write: back into
// the file, only when it changes). The tokens and comments stay as they
// are; a source with bytes outside every token is left as it is.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/dev/dev_command.h"
#include "app/dev/lsp_workspace.h"
#include "frontend/source_format.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"

namespace lumov {
namespace {

int RunFormat(int argc, char** argv) {
  bool write = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--write") == 0) {
      write = true;
    } else {
      files.emplace_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: lumov-dev format [--write] FILE.lumov [MORE.lumov ...]\n");
    return 1;
  }
  int status = 0;
  for (const std::string& file : files) {
    std::string path = KernelPathFromHost(file);
    std::string bytes;
    if (ReadRegularFile(path, kKernelFileLimit, bytes) != TRegularRead::kOk) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      status = 1;
      continue;
    }
    // A UTF-8 file is laid out as the kernel reads it (in code page 932)
    // and written back in UTF-8; one with a character the code page lacks
    // stays as it is.
    std::string formatted = bytes;
    std::optional<TTextView> view = ReadSourceFile(file);
    if (view && view->problems.empty()) {
      bool utf8 = view->utf8 == bytes && view->kernel != bytes;
      std::string kernel = view->byteOrderMark ? view->kernel.substr(1) : view->kernel;
      std::string laidOut = FormatClassSource(kernel);
      if (laidOut != kernel) {
        formatted =
            utf8 ? (view->byteOrderMark ? "\xEF\xBB\xBF" : "") + Cp932ToUtf8(laidOut) : laidOut;
      }
    }
    if (!write) {
      std::fwrite(formatted.data(), 1, formatted.size(), stdout);
    } else if (formatted != bytes && !ReplaceFileBytes(path, formatted)) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      status = 1;
    }
  }
  return status;
}

TDevCommandRegistration registration{{"format", "format [--write] FILE.lumov [MORE ...]",
                                      "lay class sources out in the library's style", RunFormat}};

}  // namespace
}  // namespace lumov
