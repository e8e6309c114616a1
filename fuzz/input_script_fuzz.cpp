// Fuzzes the --input script reader: any text either parses into events sorted
// by frame, each of a known kind with a key in 1..255 where it has one, or is
// refused with a line number; the events are then played into a headless
// display.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/input_script.h"
#include "platform/display/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumov;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto events = ParseInputScript(text, error);
  if (!events) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  int64_t last = 0;
  for (const TScriptedEvent& e : *events) {
    if (e.frame < last) __builtin_trap();
    last = e.frame;
    bool keyed =
        e.event.kind == TDisplayEventKind::kKeyDown || e.event.kind == TDisplayEventKind::kKeyUp;
    if (keyed && (e.event.key < 1 || e.event.key > 255)) __builtin_trap();
  }
  TInputScript script(std::move(*events));
  auto display = CreateHeadlessDisplay({});
  struct TIgnore : TDisplayEventHandler {
    void OnDisplayEvent(const TDisplayEvent&) override {}
  } ignore;
  script.Deliver(last, *display);
  display->DispatchEvents(ignore);
  return 0;
}
