/*
 * Holds a stopped process in a nested message loop and fills the text lists the tool window draws.
 * Break and the buttons meet only in RunState().debuggerAllowance: Break sets it to 0 and handles
 * messages until Step, Run or Stop makes it positive again. InstallDebugger connects Break to the
 * interpreter's stop hook. UninstallDebugger has to run while the caption source still exists,
 * because only a plain pointer to it is kept.
 */
#include "host/ui/debugger_state.h"

#include <cctype>
#include <optional>

#include "frontend/compiled_info.h"
#include "frontend/lexer.h"
#include "frontend/result_list.h"
#include "platform/core/kernel_context.h"
#include "resources/classes/class_alias.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/function.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/object.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"

namespace lumov {
namespace {

// ByteLength counts bytes while pc steps over 4-byte words, hence the division. The end is
// exclusive: a 12-byte block accepts word offsets 0 to 2 and rejects 3.
bool Contains(const TCodeBlock* block, const uint32_t* pc) {
  return block && pc >= block->Code() && pc < block->Code() + block->ByteLength() / 4;
}

// The code block the process is executing: its method's, or for a class main
// program that of the receiver's class or one of its superclasses.
const TCodeBlock* BlockOf(const TProcess* p) {
  if (!p->frame || !p->pc) return nullptr;
  if (p->frame->method) {
    auto* f = dynamic_cast<TNormalFunction*>(LookupHost(p->frame->method));
    return f && Contains(f->code.get(), p->pc) ? f->code.get() : nullptr;
  }
  TfObject* o = p->thisCell ? ObjectOf(*p->thisCell) : nullptr;
  // The receiver may be an instance of a subclass running inherited main code, so the owner is
  // found by testing pc against each class on the way up.
  for (TScriptClass* c = o ? o->Class() : nullptr; c; c = c->superclass) {
    if (Contains(c->mainCode.get(), p->pc)) return c->mainCode.get();
  }
  return nullptr;
}

// Lists from pc to the end of the block; a listing that meets a word it
// cannot read keeps the lines before it.
void ListFrom(const TCodeBlock* block, const uint32_t* pc, std::vector<std::string>& lines) {
  // A pc two words into the block gives offset 8, which is taken off the length so that the
  // listing stops at the block's end.
  size_t offset = static_cast<size_t>(pc - block->Code()) * 4;
  try {
    ListCode(pc, block->ByteLength() - offset, lines, static_cast<uint32_t>(offset));
  } catch (const ERuntimeError&) {
  }
}

void ReportCheckLine(const std::string& line) {
  TDebugger& d = Debugger();
  d.ShowWindow();
  d.objects.push_back(line);
}

}  // namespace

TDebugger& Debugger() {
  return KernelValue<TDebugger, TKernelSlot::kDebugger>();
}

// Without a window (headless runs, and a player without the tool windows) the
// host neither shows it nor waits in the break loop.
void TDebugger::ShowWindow() {
  KernelHost().ShowDebuggerWindow();
}

void TDebugger::Break() {
  // Set before messages are handled: RunCurrent tests it, so a button pressed in the loop changes
  // the allowance without starting a second interpreter run on the same process.
  stopped_ = true;
  ShowWindow();
  Refresh(true);
  RunState().debuggerAllowance = 0;
  caption_ = CatalogueText("Stopping");
  while (RunState().debuggerAllowance <= 0) {
    TKernelHost& host = KernelHost();
    if (!host.DebuggerCanWait()) {
      // Nobody can press a button: go on as though Run had been pressed.
      RunState().debuggerAllowance = kUnlimitedSteps;
      break;
    }
    if (!host.HandleOneMessage()) {
      // The application is closing: the process is not continued.
      closing_ = true;
      if (RunState().current) Halt(RunState().current);
      // Break's caller relies on a positive allowance on return, so this exit sets one as well.
      RunState().debuggerAllowance = kUnlimitedSteps;
      break;
    }
  }
  caption_.clear();
  stopped_ = false;
}

void TDebugger::Refresh(bool forced) {
  funcList.clear();
  funcList.push_back("- Main -");
  listing.clear();
  TProcess* p = RunState().current;
  // Only a forced call with a current process gets past these two tests; other calls leave the
  // listing empty and the previous stack dump in place.
  if (!forced && p) return;
  if (!p) return;
  if (const TCodeBlock* block = BlockOf(p)) ListFrom(block, p->pc, listing);
  stack.clear();
  if (p->stackBlock) {
    StackDump(p, stack);
    // The casts to char make the difference a number of bytes rather than of stack elements.
    stack.push_back("proc.sp =" + std::to_string(reinterpret_cast<const char*>(p->sp) -
                                                 reinterpret_cast<const char*>(p->StackBase())));
  }
}

void TDebugger::RunCurrent() {
  TProcess* p = RunState().current;
  // A stopped process is still inside the interpreter call that entered Break and goes on when
  // that returns, so it must not be run again from here.
  if (Stopped() || !p || p->running) return;
  lumov::Run(p, kRunBudget);
}

void TDebugger::Step() {
  breakAddress_ = 0;
  RunState().debuggerAllowance = 1;
  RunCurrent();
}

void TDebugger::Run() {
  breakAddress_ = 0;
  RunState().debuggerAllowance = kUnlimitedSteps;
  RunCurrent();
}

void TDebugger::RunTo() {
  breakAddress_ = ParseBreakAddress(breakText);
  RunCurrent();
}

void TDebugger::Stop() {
  if (RunState().current) Halt(RunState().current);
  // A positive allowance lets a waiting Break loop return after the halt.
  RunState().debuggerAllowance = 1;
}

void TDebugger::Collect() {
  if (!RunState().rootProcess) return;
  // Emptied before the collections because ReportCheckLine appends its lines to this same list.
  objects.clear();
  lumov::Collect(true);
  lumov::Collect(false);
}

void TDebugger::ShowCode() {
  TRTTI* cls = AliasGet(className);
  if (!cls) return;
  // The class's main code is the fallback: it stays chosen when the method name is not found or
  // names a method that is not of the normal kind.
  const TCodeBlock* block = cls->mainCode.get();
  if (auto* f = dynamic_cast<TNormalFunction*>(cls->FindMethod(methodName))) {
    if (f->FunctionKind() == TFunctionKind::kNormal) block = f->code.get();
  }
  listing.clear();
  objects.clear();
  if (!block) return;
  try {
    ListCode(block->Code(), block->ByteLength(), listing);
  } catch (const ERuntimeError&) {
  }
  if (auto* info = dynamic_cast<const TCompiledInfo*>(block)) info->Dump(objects);
}

void TDebugger::ListingClicked(size_t line) {
  if (line >= listing.size()) return;
  // A line beginning with 0000001c gives "$0000001c", which ParseBreakAddress reads as 28. A
  // shorter line is taken whole.
  breakText = "$" + listing[line].substr(0, 8);
  edit1 = listing[line];
}

void TDebugger::Activated() {
  files.clear();
  if (TResource* root = RootResource()) root->ListNames(files, std::nullopt);
}

std::string TDebugger::Caption() const {
  if (Stopped()) return caption_;
  return frameLoop_ ? frameLoop_->DebuggerCaption() : std::string();
}

std::string TDebugger::PreemptionLabel() const {
  return frameLoop_ ? frameLoop_->PreemptionLabel() : std::string("not Preempted");
}

int64_t ParseBreakAddress(std::string_view text) {
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  // The length is tested after "$" is removed, so "$0000ffff" passes and gives 65535. Eight digits
  // reach at most 4294967295, which needs the 64-bit result.
  if (text.empty() || text.size() > 8) return 0;
  int64_t value = 0;
  for (char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(ch))) {
      digit = std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10;
    } else {
      // One bad character rejects the whole text: "1f" without "$" gives 0, while "$1f" gives 1 *
      // 16 + 15 = 31.
      return 0;
    }
    value = value * base + digit;
  }
  return value;
}

void InstallDebugger(const TDebuggerCaptionSource* loop) {
  Debugger().SetFrameLoop(loop);
  RunState().stopInDebugger = [] { Debugger().Break(); };
  SetCheckReportHook(ReportCheckLine);
}

void UninstallDebugger() {
  SetCheckReportHook(nullptr);
  RunState().stopInDebugger = nullptr;
  Debugger().SetFrameLoop(nullptr);
}

}  // namespace lumov
