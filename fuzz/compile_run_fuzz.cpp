// Compiles arbitrary bytes as a class and, when they compile, runs the class's
// main program for a bounded number of instructions: code generation, fusing
// and the interpreter must survive whatever a source can say.
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/compile_driver.h"
#include "fuzz_support.h"
#include "host/boot.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/kernel_host.h"

namespace {

lumov::TResource* Tree() {
  static lumov::TResource* root = [] {
    static lumov::TSilentHost silent;
    lumov::SetKernelHost(&silent);
    lumov::InstallKernelHooks();
    auto tree = lumov::ParseResource(
        "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "<resourcelist name=\"classes\"></resourcelist></resourcelist>");
    lumov::TResource* r = tree.release();
    lumov::SetRootResource(r);
    lumov::fuzzing::AddStringClass(*r);
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lumov::TResource* root = Tree();
  const std::string source(reinterpret_cast<const char*>(data), size);
  static int n = 0;
  auto* cls = static_cast<lumov::TRTTI*>(
      root->Add(std::make_unique<lumov::TRTTI>("Fuzzed" + std::to_string(n++))));
  if (lumov::CompileClass(*cls, source, false) == 0 && cls->compiled) {
    lumov::fuzzing::RunAFewSlices(cls);
  }
  // The class goes; an object it left in a global stays safe (class-less).
  root->Remove(cls);
  return 0;
}
