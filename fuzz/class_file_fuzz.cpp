// Reads arbitrary bytes as a compiled class file (with the right version and
// source stamp written over the first eight bytes and this compiler's trailer
// put after them, so inputs get past the header and the trailer): a damaged
// file in Temp must be refused, never trusted. What loads
// is run for a few slices, so loaded code that passes the checks must also
// run safely.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/class_file.h"
#include "frontend/class_file_trailer.h"
#include "frontend/compile_driver.h"
#include "frontend/compiler_fingerprint.h"
#include "fuzz_support.h"
#include "host/boot.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/runtime_error.h"

namespace {

struct TSetup {
  lumov::TResource* root = nullptr;
  std::string source;
  std::string classFile;
};

TSetup& Setup() {
  static TSetup* s = [] {
    auto* setup = new TSetup();
    static lumov::TSilentHost silent;
    lumov::SetKernelHost(&silent);
    lumov::InstallKernelHooks();
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("lumov-class-file-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setup->source = lumov::KernelPathFromHost((dir / "Fuzzed.lumov").string());
    lumov::WriteFileBytes(setup->source, "x = 1;");
    std::filesystem::last_write_time(
        dir / "Fuzzed.lumov",
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(60));
    setup->classFile = lumov::KernelPathFromHost((dir / "class.bin").string());
    lumov::SetHomeDirectory(lumov::KernelPathFromHost(dir.string()));
    setup->root = lumov::ParseResource(
                      "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist>"
                      "</resourcelist>")
                      .release();
    lumov::SetRootResource(setup->root);
    lumov::fuzzing::AddStringClass(*setup->root);
    return setup;
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSetup& s = Setup();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < 8) bytes.resize(8);
  uint32_t version = 12200;
  int32_t stamp = lumov::FileAge(s.source);
  std::memcpy(bytes.data(), &version, 4);
  std::memcpy(bytes.data() + 4, &stamp, 4);
  lumov::AppendClassFileTrailer(bytes, {s.source, std::string(lumov::CompilerFingerprint())});
  lumov::WriteFileBytes(s.classFile, bytes);
  auto cls = std::make_unique<lumov::TRTTI>("Fuzzed");
  cls->SetSrc(s.source);
  bool loaded = false;
  try {
    loaded = lumov::ReadClassFile(*cls, s.classFile);
  } catch (const lumov::ERuntimeError&) {
  }
  if (loaded) lumov::fuzzing::RunAFewSlices(cls.get());
  return 0;
}
