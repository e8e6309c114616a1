// The file scanner on arbitrary bytes: every element it finds is written back
// and scanned again. Only a crash, a hang or a bad read is a finding: the
// scanner has no errors to raise.
#include <cstdint>
#include <string>

#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "runtime/vm/kernel_host.h"

using namespace lumov;

namespace {

// The resource layer's messages are dropped; the rest goes where it goes
// headless.
class TNoMessagesHost final : public TKernelHost {
 public:
  void ResourceMessage(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TNoMessagesHost host;
  SetKernelHost(&host);
  std::string text(reinterpret_cast<const char*>(data), size);
  TMarkupCursor cursor{text, 0};
  for (int n = 0; n < 64 && cursor.pos < text.size(); ++n) {
    size_t before = cursor.pos;
    auto element = ScanElement(cursor);
    if (!element) {
      if (cursor.pos == before) ++cursor.pos;  // step over a closing tag
      continue;
    }
    std::string written = element->WriteElement("");
    TMarkupCursor again{written, 0};
    ScanElement(again);
  }
  return 0;
}
