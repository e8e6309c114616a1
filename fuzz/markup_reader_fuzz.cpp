// The element reader on arbitrary bytes: it may raise its errors, never crash
// or hang; what it reads is written back and must read again.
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
  try {
    auto element = ReadElement(cursor);
    std::string written = element->WriteElement(" ");
    TMarkupCursor again{written, 0};
    ReadElement(again);
    TMarkupCursor scan{written, 0};
    ScanElement(scan);
  } catch (const EMarkupError&) {
  }
  return 0;
}
