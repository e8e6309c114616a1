// Panel files as a game meets them: any bytes in the page's files folder,
// loaded by the panel natives into a panel, drawn on, saved back and loaded
// again. A file that is no bitmap answers 0; a bitmap comes back as it went.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "graphics/graphics_natives.h"
#include "host/boot.h"
#include "platform/fs/host_fs.h"
#include "resources/files/file_sandbox.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/value.h"

namespace {

struct TSetup {
  std::string filesFolder;  // host path
};

TSetup& Setup() {
  static TSetup* s = [] {
    auto* setup = new TSetup();
    static lumov::TSilentHost silent;
    lumov::SetKernelHost(&silent);
    std::string error;
    if (!lumov::BootKernel(lumov::KernelPathFromHost(LUMOV_BUILD_DIR), error)) __builtin_trap();
    std::filesystem::path page = std::filesystem::temp_directory_path() /
                                 ("lumov-panel-file-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(page / "files");
    lumov::SetCurrentPageFolder(lumov::KernelPathFromHost(page.string()));
    setup->filesFolder = (page / "files").string();
    return setup;
  }();
  return *s;
}

lumov::TNativeRoutine Native(const char* name) {
  for (const lumov::TNativeEntry& e : lumov::PanelNatives()) {
    if (std::strcmp(e.name, name) == 0) return e.routine;
  }
  __builtin_trap();
}

// Calls a panel native: the receiver cell above its arguments, as the
// interpreter lays them out.
lumov::TValue Call(const char* name, std::initializer_list<lumov::TValue> args) {
  lumov::TValue cells[16];
  const int32_t count = static_cast<int32_t>(args.size());
  lumov::TValue* receiver = &cells[count];
  *receiver = lumov::NullValue();
  int32_t i = 1;
  for (const lumov::TValue& a : args) receiver[-i++] = a;
  Native(name)(receiver, count, 0);
  return *receiver;
}

lumov::TValue Int(int32_t v) {
  return lumov::IntValue(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSetup& s = Setup();
  lumov::WriteFileBytes(lumov::KernelPathFromHost(s.filesFolder + "/in.bmp"),
                        std::string(reinterpret_cast<const char*>(data), size));
  lumov::TValue name = lumov::NullValue();
  lumov::SetObject(name, lumov::NewString("in.bmp"));
  lumov::TValue again = lumov::NullValue();
  lumov::SetObject(again, lumov::NewString("again.bmp"));
  lumov::TValue panel = Call("_n_init", {Int(2), Int(2)});
  lumov::TValue loaded = Call("_n_load", {panel, name});
  if (loaded.tag == lumov::tvNative) {
    panel = loaded;
    const int32_t w = Call("_n_regetWidth", {panel}).AsInt();
    const int32_t h = Call("_n_regetHeight", {panel}).AsInt();
    Call("_n_fillRect", {panel, Int(0), Int(0), Int(w / 2), Int(h / 2), Int(0x123456)});
    Call("_n_getPixel", {panel, Int(w - 1), Int(h - 1)});
    if (Call("_n_save", {panel, again, Int(0), Int(0), Int(w), Int(h)}).AsInt() == 1) {
      lumov::TValue back = Call("_n_load", {panel, again});
      if (back.tag != lumov::tvNative) __builtin_trap();  // what was saved loads
      panel = back;
      if (Call("_n_regetWidth", {panel}).AsInt() != w) __builtin_trap();
    }
  }
  Call("_n_free", {panel});
  lumov::SetNull(name);
  lumov::SetNull(again);
  return 0;
}
