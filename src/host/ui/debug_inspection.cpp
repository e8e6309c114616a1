// What a person reads while a process is stopped: the processes, the call
// stack, the variables of each scope and the values of expressions.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "frontend/snippet_eval.h"
#include "host/ui/source_debugger_state.h"
#include "platform/core/text_codec.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/lib/hash_table.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/function.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

namespace lumov {

// A frame whose method handle gives no script function is taken to run the main program of its
// receiver's class. The answer is null when the receiver is no object with a class.
TCodeBlock* CodeOfFrame(const TFrameRecord* record) {
  TFunction* m = FunctionFromHandle(record->method);
  if (m && !m->IsNative()) return static_cast<TNormalFunction*>(m)->code.get();
  TfObject* o = ObjectOf(*HeapPtr<TValue>(record->receiverCell));
  return o && o->Class() ? o->Class()->mainCode.get() : nullptr;
}

// Lists the frames from the innermost outwards; the index in this list is the depth that
// containers and frame ids store.
std::vector<TFrameView> FramesOf(TProcess* p) {
  std::vector<TFrameView> out;
  if (!p || p->released) return out;
  const uint32_t* pc = p->pc;
  for (TFrameRecord* f = p->frame; f;
       f = f->callerFrame ? HeapPtr<TFrameRecord>(f->callerFrame) : nullptr) {
    TFrameView v;
    v.record = f;
    v.pc = pc;
    v.innermost = out.empty();
    v.code = CodeOfFrame(f);
    TFunction* m = FunctionFromHandle(f->method);
    // Set for script methods alone, which lets CellsOf cast it to TNormalFunction without asking
    // again.
    v.method = m && !m->IsNative() ? m : nullptr;
    v.receiver = HeapPtr<TValue>(f->receiverCell);
    out.push_back(v);
    // A frame's return address is where its caller goes on, so it serves as the code position of
    // the next view.
    pc = reinterpret_cast<const uint32_t*>(f->returnPc);
  }
  return out;
}

// Makes the same walk as FramesOf without building views; p must not be null.
int32_t FrameDepth(const TProcess* p) {
  int32_t depth = 0;
  for (TFrameRecord* f = p->frame; f;
       f = f->callerFrame ? HeapPtr<TFrameRecord>(f->callerFrame) : nullptr) {
    ++depth;
  }
  return depth;
}

namespace {

// Compares byte by byte without regard to case. The sizes are checked first because std::equal
// reads as many characters from b as a has, and the casts are needed because tolower does not
// accept negative values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsArrayObject(TfObject* o) {
  return o && o->Class() && ArrayClass() && o->Class()->InheritsFrom(ArrayClass());
}

// An array object keeps its elements in a list held by its field "_x"; the answer is null for
// other objects and for a class without that field.
TList* ElementsOf(TfObject* o) {
  if (!IsArrayObject(o)) return nullptr;
  int32_t symbol = FindSymbol("_x");
  const auto& fields = o->Class()->fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].symbol == symbol) return ListOf(o->Field(static_cast<uint32_t>(i)));
  }
  return nullptr;
}

// The kind passed to LookupHost is what justifies the cast.
TAbstractHashtable* HashOf(const TValue& v) {
  return v.tag == tvNative
             ? static_cast<TAbstractHashtable*>(LookupHost(v.payload, THostKind::kHashTable))
             : nullptr;
}

// Puts a backslash before quotes and backslashes, so the end of the text stays recognisable; other
// characters, line breaks included, pass unchanged.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// Walks the dereference chain of a cell to the value it stands for.
const TValue& Target(const TValue& v) {
  const TValue* at = &v;
  // The limit of eight steps ends the walk even if references form a circle; the value returned
  // may then still be a reference.
  for (int i = 0; i < 8 && at->tag == tvRef; ++i) at = RefTarget(*at);
  return *at;
}

}  // namespace

int32_t TSourceDebugger::TImpl::AddContainer(const TContainer& c) {
  containers.push_back(c);
  // The stored copy takes its own reference, so the value outlives the cell it was read from while
  // the container is listed.
  AddRef(containers.back().value);
  // References count from 1, leaving 0 to mean a value without members: reference 3 is
  // containers[2].
  return static_cast<int32_t>(containers.size());
}

// A value as the variables view shows it, with a reference when it has
// members.
static TVariableInfo DescribeValue(TSourceDebugger::TImpl& impl, const std::string& name,
                                   const TValue& cell) {
  // Describes what a reference leads to, so a reference cell looks like the variable behind it.
  const TValue& v = Target(cell);
  TVariableInfo info;
  info.name = name;
  switch (v.tag) {
    case tvNull:
      info.value = "null";
      info.type = "null";
      break;
    case tvInt:
      info.value = std::to_string(static_cast<int32_t>(v.payload));
      info.type = "int";
      break;
    case tvFloat:
      info.value = Cp932ToUtf8(ValueToText(v));
      info.type = "float";
      break;
    case tvError:
      info.value = "error " + std::to_string(static_cast<int32_t>(v.payload));
      info.type = "error";
      break;
    case tvUndefined:
      info.value = "undefined";
      info.type = "undefined";
      break;
    case tvObject: {
      TfObject* o = ValidatedObject(v.payload);
      // A handle that no longer leads to an object is shown as gone, without a reference to open.
      if (!o || !o->Class()) {
        info.value = "(gone)";
        break;
      }
      // Has to come before the general case: a string is an object with a class too, but is shown
      // as its text and cannot be opened.
      if (IsStringObject(o)) {
        info.value = Quoted(Cp932ToUtf8(StringObjectText(o)));
        info.type = "string";
        break;
      }
      info.type = o->Class()->ClassName();
      // An array of three elements reads as its class name followed by [3]; other objects show the
      // class name, @ and the handle.
      if (TList* list = ElementsOf(o)) {
        info.childCount = static_cast<int32_t>(list->Count());
        info.value = info.type + "[" + std::to_string(list->Count()) + "]";
      } else {
        info.childCount = static_cast<int32_t>(o->Class()->fields.size());
        info.value = info.type + "@" + std::to_string(v.payload);
      }
      info.reference = impl.AddContainer({TContainerKind::kValue, 0, 0, v});
      break;
    }
    case tvNative: {
      THostObject* h = LookupHost(v.payload);
      info.type = h ? h->TypeName() : "native";
      info.value = info.type;
      // Hash tables show their size in braces and lists in brackets; other native objects get no
      // reference, as CellsOf has no members to give for them.
      if (TAbstractHashtable* hash = HashOf(v)) {
        info.childCount = hash->Size();
        info.value += "{" + std::to_string(hash->Size()) + "}";
        info.reference = impl.AddContainer({TContainerKind::kValue, 0, 0, v});
      } else if (TList* list = ListOf(v)) {
        info.childCount = static_cast<int32_t>(list->Count());
        info.value += "[" + std::to_string(list->Count()) + "]";
        info.reference = impl.AddContainer({TContainerKind::kValue, 0, 0, v});
      }
      break;
    }
    default:
      info.value = Cp932ToUtf8(ValueToText(v));
      break;
  }
  return info;
}

// Answers null for a handle that is no process and for a process that has no frame, is halted or
// is released, so callers can use p->frame directly.
TProcess* TSourceDebugger::TImpl::ProcessOf(uint32_t threadId) const {
  auto* p = static_cast<TProcess*>(LookupHost(threadId, THostKind::kProcess));
  return p && p->frame && !p->halted && !p->released ? p : nullptr;
}

std::vector<TThreadInfo> TSourceDebugger::Threads() const {
  std::vector<TThreadInfo> out;
  for (uint32_t i = 1; i < host_detail::slotCount; ++i) {
    const host_detail::TSlot& slot = host_detail::slots[i];
    if (slot.kind != THostKind::kProcess || !slot.object) continue;
    auto* p = static_cast<TProcess*>(slot.object);
    if (!p->frame || p->halted || p->released) continue;
    // The bottom frame's receiver names the process: the character it runs.
    TFrameRecord* bottom = p->frame;
    while (bottom->callerFrame) bottom = HeapPtr<TFrameRecord>(bottom->callerFrame);
    TfObject* o = ObjectOf(*HeapPtr<TValue>(bottom->receiverCell));
    std::string name = o && o->Class() ? o->Class()->ClassName() : "process";
    // While an expression is being evaluated, processes whose bottom class name begins with "eval"
    // are left out.
    if (name.rfind("eval", 0) == 0 && impl_->busy) continue;
    out.push_back({p->Handle(), Cp932ToUtf8(name) + " #" + std::to_string(p->Handle())});
  }
  // The stopped process first: editors show the first thread.
  std::stable_partition(out.begin(), out.end(),
                        [&](const TThreadInfo& t) { return t.id == impl_->lastStop.threadId; });
  return out;
}

namespace {

// Descends through resource lists and adds one entry for each compiled class with live instances;
// classes with none are left out.
void CountLiveObjects(TResource* at, std::vector<std::pair<std::string, int32_t>>& out) {
  if (auto* list = dynamic_cast<TResourceList*>(at)) {
    for (int i = 0; i < list->Count(); ++i) CountLiveObjects(list->Item(i), out);
    return;
  }
  auto* cls = dynamic_cast<TRTTI*>(at);
  if (!cls || !cls->compiled) return;
  auto live = static_cast<int32_t>(cls->LiveInstances().size());
  if (live > 0) out.emplace_back(Cp932ToUtf8(cls->DottedName()), live);
}

}  // namespace

std::vector<std::pair<std::string, int32_t>> TSourceDebugger::LiveObjectsByClass() const {
  std::vector<std::pair<std::string, int32_t>> out;
  CountLiveObjects(RootResource(), out);
  // The stable sort leaves classes with equal counts in tree order.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

std::vector<TFrameInfo> TSourceDebugger::StackTrace(uint32_t threadId) {
  std::vector<TFrameInfo> out;
  TProcess* p = impl_->ProcessOf(threadId);
  // Frames are reported only while stopped, since their addresses would change under a running
  // process.
  if (!p || !impl_->stopped) return out;
  std::vector<TFrameView> frames = FramesOf(p);
  for (size_t i = 0; i < frames.size(); ++i) {
    const TFrameView& f = frames[i];
    TFrameInfo info;
    // A frame id is the position in this list counted from 1 and stands for a thread and a depth.
    // Repeated calls append: if three frames took ids 1 to 3, asking again gives 4 to 6, and the
    // earlier ids still resolve.
    impl_->frames.emplace_back(threadId, i);
    info.id = static_cast<int32_t>(impl_->frames.size());
    TfObject* o = ObjectOf(Target(*f.receiver));
    std::string owner;
    // The method's owner goes before the receiver's class, so an inherited method is shown under
    // the class that defines it.
    if (f.method && f.method->Owner()) {
      owner = f.method->Owner()->ClassName();
    } else if (o && o->Class()) {
      owner = o->Class()->ClassName();
    }
    info.name = Cp932ToUtf8(owner);
    if (f.method) info.name += "." + Cp932ToUtf8(f.method->GetName());
    // The check that the block holds the address must come before the subtraction below, which
    // makes sense only inside one block.
    if (const TBlockLines* at = impl_->lines.Of(f.code); at && f.code->Holds(f.pc)) {
      // Position records count bytes while the code pointer steps in 32-bit words, hence the
      // casts. With statements at 16 and 24, a caller whose return address is 24 looks up 23 and
      // finds the statement at 16, while an innermost frame at 24 finds its own.
      auto offset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(f.pc) -
                                          reinterpret_cast<const uint8_t*>(f.code->Code()));
      // A return address lies past the call, inside the calling statement.
      info.line = at->LineOfInstruction(f.innermost ? offset : offset - 1);
      info.path = at->path;
      info.className = at->className;
    }
    info.name += info.line ? ":" + std::to_string(info.line) : std::string();
    out.push_back(info);
  }
  return out;
}

// Turns a frame id back into a process and a freshly read frame. An id of 0 or one outside the
// list means the innermost frame of the thread that stopped last.
bool TSourceDebugger::TImpl::FrameById(int32_t frameId, TProcess*& p, TFrameView& frame) {
  uint32_t thread = lastStop.threadId;
  size_t index = 0;
  if (frameId > 0 && static_cast<size_t>(frameId) <= frames.size()) {
    thread = frames[static_cast<size_t>(frameId) - 1].first;
    index = frames[static_cast<size_t>(frameId) - 1].second;
  }
  p = ProcessOf(thread);
  if (!p) return false;
  std::vector<TFrameView> all = FramesOf(p);
  // The stack may be shorter now than when the id was given out.
  if (index >= all.size()) return false;
  frame = all[index];
  return true;
}

std::vector<TScopeInfo> TSourceDebugger::Scopes(int32_t frameId) {
  std::vector<TScopeInfo> out;
  TProcess* p = nullptr;
  TFrameView f;
  if (!impl_->stopped || !impl_->FrameById(frameId, p, f)) return out;
  size_t index = frameId > 0 ? impl_->frames[static_cast<size_t>(frameId) - 1].second : 0;
  uint32_t thread = p->Handle();
  // The scopes store the thread and depth and no cells; Variables finds the cells when a scope is
  // opened.
  out.push_back({"Locals", impl_->AddContainer({TContainerKind::kLocals, thread, index})});
  out.push_back({"Arguments", impl_->AddContainer({TContainerKind::kArguments, thread, index})});
  out.push_back({"Fields", impl_->AddContainer({TContainerKind::kFields, thread, index})});
  out.push_back({"Globals", impl_->AddContainer({TContainerKind::kGlobals, thread, index})});
  return out;
}

namespace {

// The named cells of a container (names in kernel text).
void CellsOf(const TContainer& c, const TFrameView* f,
             std::vector<std::pair<std::string, TValue*>>& out) {
  // The pointers handed out lead into the live stack, objects, lists and globals, so writing
  // through them changes the program's own variables. They must not be kept once the process runs
  // on.
  switch (c.kind) {
    case TContainerKind::kLocals: {
      // A main program has no method record, so neither locals nor arguments are listed for it.
      if (!f || !f->method) return;
      auto* m = static_cast<TNormalFunction*>(f->method);
      // Locals lie below the frame record, going down: local 0 is one TValue under it and local 2
      // is three under it.
      TValue* fp = reinterpret_cast<TValue*>(f->record) - 1;
      for (size_t i = 0; i < m->locals.size(); ++i) {
        out.emplace_back(m->locals[i], fp - static_cast<ptrdiff_t>(i));
      }
      return;
    }
    case TContainerKind::kArguments: {
      if (!f || !f->method) return;
      auto* m = static_cast<TNormalFunction*>(f->method);
      for (size_t i = 0; i < m->params.size(); ++i) {
        // Arguments lie below the receiver, the first directly under it. A parameter the caller
        // did not pass gets a null cell: with two parameters and argCount 1 the second is listed
        // without one, Variables shows it as null and SetVariable refuses it.
        TValue* cell =
            i < f->record->argCount ? f->receiver - 1 - static_cast<ptrdiff_t>(i) : nullptr;
        out.emplace_back(m->params[i], cell);
      }
      return;
    }
    case TContainerKind::kFields: {
      TfObject* o = f ? ObjectOf(Target(*f->receiver)) : nullptr;
      if (!o || !o->Class()) return;
      const auto& fields = o->Class()->fields;
      for (size_t i = 0; i < fields.size(); ++i) {
        out.emplace_back(SymbolName(fields[i].symbol), &o->Field(static_cast<uint32_t>(i)));
      }
      return;
    }
    case TContainerKind::kGlobals: {
      TResource* root = RootResource();
      auto* list = root ? dynamic_cast<TResourceList*>(root->FindChild("usrglobal")) : nullptr;
      if (!list) return;
      for (int i = 0; i < list->Count(); ++i) {
        TResource* g = list->Item(i);
        // Hides the globals the evaluator works with, as well as entries that have no value.
        if (!g || g->Name().rfind("$_dbg", 0) == 0 || !g->ValueRef()) continue;
        out.emplace_back(g->Name(), g->ValueRef());
      }
      std::sort(out.begin(), out.end());
      return;
    }
    case TContainerKind::kValue: {
      const TValue& v = c.value;
      if (v.tag == tvObject) {
        TfObject* o = ValidatedObject(v.payload);
        if (!o || !o->Class()) return;
        // An array lists its elements by index in place of its fields.
        if (TList* list = ElementsOf(o)) {
          for (uint32_t i = 0; i < list->Count(); ++i) {
            out.emplace_back("[" + std::to_string(i) + "]", &list->AtUnchecked(i));
          }
          return;
        }
        const auto& fields = o->Class()->fields;
        for (size_t i = 0; i < fields.size(); ++i) {
          out.emplace_back(SymbolName(fields[i].symbol), &o->Field(static_cast<uint32_t>(i)));
        }
      } else if (TList* list = ListOf(v)) {
        for (uint32_t i = 0; i < list->Count(); ++i) {
          out.emplace_back("[" + std::to_string(i) + "]", &list->AtUnchecked(i));
        }
      } else if (TAbstractHashtable* hash = HashOf(v)) {
        // The table hands out key and value cells in turn. The lambda keeps the key's text from
        // one call to the next and adds an entry when the value arrives.
        hash->ForEachCell([&, key = true, keyText = std::string()](const TValue& cell) mutable {
          if (key) {
            keyText = ValueToText(cell);
          } else {
            out.emplace_back(keyText, const_cast<TValue*>(&cell));
          }
          key = !key;
        });
      }
      return;
    }
  }
}

}  // namespace

std::vector<TVariableInfo> TSourceDebugger::Variables(int32_t reference) {
  std::vector<TVariableInfo> out;
  if (!impl_->stopped || reference <= 0 ||
      static_cast<size_t>(reference) > impl_->containers.size()) {
    return out;
  }
  // This must be a copy: DescribeValue below can append to containers, and a reference into the
  // vector would dangle when it grows.
  TContainer c = impl_->containers[static_cast<size_t>(reference) - 1];
  TProcess* p = impl_->ProcessOf(c.threadId);
  TFrameView frame;
  const TFrameView* f = nullptr;
  if (p) {
    std::vector<TFrameView> all = FramesOf(p);
    if (c.depth < all.size()) {
      // Copied out because the vector of frames ends with this block while f is still used.
      frame = all[c.depth];
      f = &frame;
    }
  }
  std::vector<std::pair<std::string, TValue*>> cells;
  CellsOf(c, f, cells);
  TValue null = NullValue();
  for (const auto& [name, cell] : cells) {
    // The names are in kernel text and are converted here, after the cells have been collected.
    out.push_back(DescribeValue(*impl_, Cp932ToUtf8(name), cell ? *cell : null));
  }
  return out;
}

namespace {

// The host while an expression is evaluated: the message box an error
// would show becomes the expression's answer instead of interrupting the
// person; console lines go on to the host in place.
class TEvaluationHost final : public TKernelHost {
 public:
  explicit TEvaluationHost(TKernelHost& next) : next_(next) {}
  void ConsoleLine(std::string_view text) override { next_.ConsoleLine(text); }
  void ScriptPrint(std::string_view text) override { next_.ScriptPrint(text); }
  void MessageBox(std::string_view text) override {
    // Keeps the first message; later ones are dropped.
    if (error.empty()) error = Cp932ToUtf8(text);
  }
  std::string error;

 private:
  TKernelHost& next_;
};

struct TFrameNames {
  std::vector<std::pair<std::string, TValue*>> cells;  // locals, arguments, fields
  TScriptClass* receiverClass = nullptr;
};

bool HasMethod(const TScriptClass* cls, const std::string& name) {
  int32_t symbol = FindSymbol(name);
  // LookupMethod wants a cache to fill; this one is thrown away after the call.
  uint32_t cache = 0;
  return symbol >= 0 && cls->LookupMethod(symbol, cache) >= 0;
}

// The expression with the frame's names in globals of their own: "$_dbg_0"
// for the first name used, and so on; "this" is "$_dbg_this", and a call of
// one of the receiver's methods without a receiver is made on it.
std::string BindFrameNames(const std::string& expression, const TFrameNames& names,
                           std::vector<TValue*>& bound) {
  // Goes through the expression once, copying what it does not recognise. For locals x and y, "x +
  // y*x" becomes "$_dbg_0 + $_dbg_1*$_dbg_0", and bound then holds the cells of x and y in that
  // order.
  std::string out;
  size_t i = 0;
  while (i < expression.size()) {
    char c = expression[i];
    // Copies a string literal whole, so that names inside it are not replaced. A backslash skips
    // the character after it, which keeps an escaped quote from ending the literal; without a
    // closing quote the rest of the text is copied.
    if (c == '"') {
      size_t end = i + 1;
      while (end < expression.size() && expression[end] != '"') {
        if (expression[end] == '\\') ++end;
        ++end;
      }
      out.append(expression, i, end + 1 - i);
      i = end + 1;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (
          end < expression.size() &&
          (std::isalnum(static_cast<unsigned char>(expression[end])) || expression[end] == '_')) {
        ++end;
      }
      std::string word = expression.substr(i, end - i);
      // Looks at the last non-blank character already written. A word after "." is a member and
      // one after "$" a global, so both stay as typed: in "a.hp" only a can be bound.
      size_t before = out.find_last_not_of(" \t");
      bool member = before != std::string::npos && (out[before] == '.' || out[before] == '$');
      size_t after = expression.find_first_not_of(" \t", end);
      bool call = after != std::string::npos && expression[after] == '(';
      i = end;
      if (member) {
        out += word;
        continue;
      }
      if (word == "this") {
        out += "$_dbg_this";
        continue;
      }
      // The first match wins. EvaluateIn lists locals, then arguments, then fields, so a local
      // hides a field of the same name.
      auto named = std::find_if(names.cells.begin(), names.cells.end(),
                                [&](const auto& n) { return SameName(n.first, word); });
      // A word before "(" is not bound to a cell, nor is an argument that was not passed.
      if (!call && named != names.cells.end() && named->second) {
        // Compares cells and not names, so a variable written twice, even in different case,
        // shares one global.
        auto at = std::find(bound.begin(), bound.end(), named->second);
        if (at == bound.end()) {
          bound.push_back(named->second);
          at = bound.end() - 1;
        }
        out += "$_dbg_" + std::to_string(at - bound.begin());
        continue;
      }
      // Inside a method of a class with Move, "Move(3)" becomes "$_dbg_this.Move(3)".
      if (call && names.receiverClass && HasMethod(names.receiverClass, word)) {
        out += "$_dbg_this." + word;
        continue;
      }
      out += word;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

// Looks the global up without creating it; null means that it does not exist or has no value.
TValue* GlobalCellNamed(const std::string& name) {
  TResource* root = RootResource();
  TResource* g = root ? root->Lookup(name) : nullptr;
  return g ? g->ValueRef() : nullptr;
}

}  // namespace

// Runs an expression as a script snippet: frame names are replaced by debugger globals, the values
// copied in, the snippet run, changed values copied back and the globals cleared. With a null
// frame just the names the script itself knows can be used. If keep is given, it receives the
// value on success.
TEvaluation TSourceDebugger::TImpl::EvaluateIn(TProcess* p, const TFrameView* frame,
                                               const std::string& expression, bool report,
                                               TValue* keep) {
  (void)p;
  TEvaluation result;
  // A nested evaluation would overwrite the debugger globals that the outer one is still using, so
  // it is refused.
  if (busy) {
    result.error = "busy";
    return result;
  }
  TFrameNames names;
  TValue* receiver = frame ? frame->receiver : nullptr;
  if (frame) {
    TContainer c;
    c.kind = TContainerKind::kLocals;
    CellsOf(c, frame, names.cells);
    c.kind = TContainerKind::kArguments;
    CellsOf(c, frame, names.cells);
    c.kind = TContainerKind::kFields;
    CellsOf(c, frame, names.cells);
    if (TfObject* o = ObjectOf(Target(*receiver))) names.receiverClass = o->Class();
  }
  std::vector<TValue*> bound;
  // The expression is converted first, because the names it is compared with are in kernel text.
  std::string source = BindFrameNames(Utf8ToCp932(expression), names, bound);
  TValue* resultCell = GlobalCellNamed("$_dbg_value");
  TValue* thisCell = GlobalCellNamed("$_dbg_this");
  if (!resultCell || !thisCell) {
    result.error = "no game is loaded";
    return result;
  }
  std::vector<TValue*> temporaries;
  for (size_t i = 0; i < bound.size(); ++i) {
    TValue* cell = GlobalCellNamed("$_dbg_" + std::to_string(i));
    if (!cell) continue;
    AssignValue(*cell, &Target(*bound[i]));
    temporaries.push_back(cell);
  }
  AssignValue(*thisCell, receiver ? &Target(*receiver) : nullptr);
  // Cleared in advance, so a plain statement, which does not store a result by itself, answers
  // null.
  SetNull(*resultCell);

  TEvaluationHost host(KernelHost());
  // Held in an optional so that the redirection can end before this function does; host itself
  // stays alive, and with it the text that error refers to.
  std::optional<TKernelHostScope> hostScope(std::in_place, host);
  std::string& error = host.error;
  busy = true;
  // Extending Object lets the expression call its methods (trunc, getkey)
  // without a receiver.
  std::string head = ObjectClass() ? "extends Object; " : "";
  // For the field hp, "hp+1" runs as "$_dbg_value=($_dbg_0+1);" after the extends clause.
  int status = lumov::Evaluate(head + "$_dbg_value=(" + source + ");", true);
  if (status == 1) {
    // Not an expression: perhaps a statement (an assignment).
    error.clear();
    status = lumov::Evaluate(head + source + ";", true);
  }
  busy = false;
  hostScope.reset();
  (void)report;

  // What the snippet assigned goes back where the names stand.
  for (size_t i = 0; i < temporaries.size(); ++i) {
    auto& dest = const_cast<TValue&>(Target(*bound[i]));
    // Cells the snippet left alone are not written. After "hp=hp-1" with hp at 10, the global
    // holds 9 and differs, so 9 is assigned to hp.
    if (temporaries[i]->tag != dest.tag || temporaries[i]->payload != dest.payload) {
      AssignValue(dest, temporaries[i]);
    }
    // Keeps the debugger globals from holding on to the game's objects between evaluations.
    SetNull(*temporaries[i]);
  }
  SetNull(*thisCell);
  if (status == 0) {
    result.ok = true;
    // Has to happen before the result cell is cleared below; a value with members stays reachable
    // through the reference that AddContainer takes.
    result.value = DescribeValue(*this, "", *resultCell);
    if (keep) AssignValue(*keep, resultCell);
  } else {
    result.error = error.empty() ? "cannot evaluate " + expression : error;
  }
  SetNull(*resultCell);
  return result;
}

TEvaluation TSourceDebugger::Evaluate(const std::string& expression, int32_t frameId) {
  TProcess* p = nullptr;
  TFrameView frame;
  // When nothing is stopped the expression still runs, but without a frame, so locals, arguments
  // and fields are unknown to it.
  bool haveFrame = impl_->stopped && impl_->FrameById(frameId, p, frame);
  return impl_->EvaluateIn(p, haveFrame ? &frame : nullptr, expression, true, nullptr);
}

TEvaluation TSourceDebugger::SetVariable(int32_t reference, const std::string& name,
                                         const std::string& expression) {
  TEvaluation result;
  if (!impl_->stopped || reference <= 0 ||
      static_cast<size_t>(reference) > impl_->containers.size()) {
    result.error = "not stopped";
    return result;
  }
  // A copy again, as the evaluation below can append to containers.
  TContainer c = impl_->containers[static_cast<size_t>(reference) - 1];
  // Containers of plain values carry thread 0; for them the thread that stopped last supplies the
  // frame in which the new value is worked out.
  TProcess* p = impl_->ProcessOf(c.threadId ? c.threadId : impl_->lastStop.threadId);
  std::vector<TFrameView> all = p ? FramesOf(p) : std::vector<TFrameView>{};
  const TFrameView* f = c.depth < all.size() ? &all[c.depth] : nullptr;
  std::vector<std::pair<std::string, TValue*>> cells;
  CellsOf(c, f, cells);
  std::string kernelName = Utf8ToCp932(name);
  // Names match without regard to case, as they do in expressions.
  auto target = std::find_if(cells.begin(), cells.end(),
                             [&](const auto& n) { return SameName(n.first, kernelName); });
  if (target == cells.end() || !target->second) {
    result.error = "no variable " + name;
    return result;
  }
  TValue value = NullValue();
  result =
      impl_->EvaluateIn(p, f ? f : (all.empty() ? nullptr : &all[0]), expression, true, &value);
  if (result.ok) {
    // Writes through references, so setting a reference variable changes what it leads to.
    AssignValue(const_cast<TValue&>(Target(*target->second)), &value);
    // Describes the variable again under its own name, since the evaluation described the result
    // without one.
    result.value = DescribeValue(*impl_, name, *target->second);
  }
  // Gives up the hold this function's own copy has on the value, on failure as well.
  Release(value);
  return result;
}

}  // namespace lumov
