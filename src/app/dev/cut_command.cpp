// lumov-dev cut IMAGE...: cuts pictures into patterns as a page load would and
// prints one line per pattern, "NUMBER LEFT TOP RIGHT BOTTOM KEY" (KEY as
// 0xRRGGBB), numbered over all pictures in order, then the console lines the
// cutting produced.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/dev/dev_command.h"
#include "graphics/pattern.h"
#include "platform/core/text_codec.h"
#include "runtime/vm/kernel_host.h"

namespace lumov {

namespace {

// Console lines (what cutting reports) are kept and listed after the patterns.
class TKeepingHost final : public TKernelHost {
 public:
  void ConsoleLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

int RunCut(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lumov-dev cut IMAGE...\n");
    return 2;
  }
  TKeepingHost host;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    TKernelHostScope useHost(host);
    try {
      PatternList().AddImage(PatternCache(), argv[i]);
    } catch (const EImageLoadError& e) {
      std::fprintf(stderr, "lumov-dev cut: %s\n", e.what());
      status = 1;
      break;
    }
  }
  if (status != 0) return status;
  int32_t number = 0;
  for (size_t entry = 0; entry < PatternList().Entries(); ++entry) {
    for (const TPatElem& e : PatternList().Entry(entry)->elems) {
      std::printf("%d %d %d %d %d 0x%06X\n", number++, e.left, e.top, e.right, e.bottom,
                  e.transparentColor & 0xFFFFFF);
    }
  }
  for (const std::string& line : host.lines) std::printf("%s\n", Cp932ToUtf8(line).c_str());
  return 0;
}

TDevCommandRegistration registration{
    {"cut", "cut IMAGE...", "cut pictures into patterns and list them", RunCut}};

}  // namespace

}  // namespace lumov
