// Code generation for expressions: assignment, the operator chains, unary
// operators, constants, object creation, is, and member chains (where every
// name is resolved: locals, parameters, globals, this, fields).
#include <cerrno>
#include <cstdlib>

#include "frontend/compile_context.h"
#include "frontend/g_nodes.h"
#include "frontend/parse_items.h"
#include "frontend/prog_writer.h"
#include "frontend/string_literal.h"
#include "platform/core/ascii_case.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/function.h"
#include "runtime/vm/name_hints.h"
#include "runtime/vm/symbols.h"

namespace lumov {

// Puts the class name before the message, as in "Sprite:...", or just the colon when no class is
// set. It throws, so the code after a call to it can rely on the condition that was tested.
void TContext::Fail(const std::string& text) const {
  throw ECmpError((cls ? cls->Name() : std::string()) + ":" + text);
}

// Gives the generators a flat view of a node: tokens and named sub-nodes in source order, with the
// anonymous groups opened up. Each item has exactly one of its two pointers set, which is how the
// callers tell operators from operands.
TNodeItems NodeItems(const TResultList& list) {
  TNodeItems items;
  // Depth-first over anonymous groups, keeping the order of the items.
  struct TWalk {
    static void Into(const TResultList& l, TNodeItems& out) {
      // The sub-lists are rarely in cache: ask for all of them before
      // reading the first, so their loads overlap.
      for (size_t i = 0; i < l.Count(); ++i) l.PrefetchItem(i);
      for (size_t i = 0; i < l.Count(); ++i) {
        if (const TLexElem* t = l.ItemAsToken(i)) {
          out.push_back({t, nullptr});
        } else if (TResultList* sub = l.ItemAsList(i)) {
          if (l.IsGroupItem(i)) {
            Into(*sub, out);
          } else {
            // Not visited here, so the prefetch has time until the item is
            // generated. (A parse tree holds code-generating lists only:
            // every grammar node's class is a TResList.)
            out.push_back({nullptr, static_cast<TResList*>(sub)});
          }
        }
      }
    }
  };
  TWalk::Into(list, items);
  return items;
}

// A token writes no code of its own and yields 0; the node that holds it decides what it means.
int32_t GenerateItem(const TNodeItem& item, TContext& context) {
  return item.list ? item.list->Generate(context) : 0;
}

namespace {

// Items of a chain rule: operand { operator operand }. A lone operand's
// result is the chain's.
int32_t GenerateOperatorChain(const TResultList& list, TContext& c) {
  TNodeItems items = NodeItems(list);
  if (items.empty()) return 0;
  const int32_t first = GenerateItem(items[0], c);
  if (items.size() == 1) return first;
  // Operators are written after their right operand, which makes the chain left-associative: 8 - 3
  // - 2 becomes 8, 3, -, 2, - and gives 3. Items at odd positions are the operators.
  for (size_t i = 1; i + 1 < items.size(); i += 2) {
    GenerateItem(items[i + 1], c);
    c.writer->WriteOperator(items[i].token->Text());
  }
  return 0;
}

// The || and && chains: every operand but the last is followed by a jump to
// the end, taken with the operand's value left on the stack. A lone
// operand's result is the chain's.
int32_t GenerateShortCircuit(const TResultList& list, TContext& c, TOpcode jump) {
  TNodeItems items = NodeItems(list);
  TNodeItems operands;
  // The operator tokens carry nothing that the jump opcode does not already say, so only the
  // operands are kept.
  for (const TNodeItem& it : items) {
    if (it.list) operands.push_back(it);
  }
  if (operands.size() == 1) return GenerateItem(operands[0], c);
  std::vector<uint32_t> jumps;
  for (size_t i = 0; i < operands.size(); ++i) {
    GenerateItem(operands[i], c);
    if (i + 1 < operands.size()) {
      // The end is not known yet, so the jump is written with offset 0 and its position is
      // remembered for the loop below.
      jumps.push_back(c.writer->GetPosition());
      c.writer->WriteJump(jump, 0);
    }
  }
  uint32_t end = c.writer->GetPosition();
  for (uint32_t at : jumps) {
    c.writer->SetPosition(at);
    // The offset counts from the jump itself: one at 10 with the chain's end at 30 gets 20. Each
    // jump is rewritten in place, and the writer then goes back to the end so that later code is
    // appended.
    c.writer->WriteJump(jump, static_cast<int32_t>(end - at));
    c.writer->ToEnd();
  }
  return 0;
}

TScriptClass* Superclass(const TContext& c) {
  return c.cls->superclass;
}

// Compares symbols, not text. A name without a symbol cannot belong to a method, so the search is
// skipped for it.
TFunction* FindMethodIn(const TScriptClass* cls, std::string_view name) {
  if (!cls) return nullptr;
  int32_t symbol = FindSymbol(name);
  if (symbol < 0) return nullptr;
  for (TFunction* m : cls->methods) {
    if (m->NameSymbol() == symbol) return m;
  }
  return nullptr;
}

// Letter case is ignored and the first match wins; -1 means not found.
int32_t IndexIn(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (SameIgnoringAsciiCase(names[i], name)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Writes the arguments and returns how many there are, which the call instruction needs; a missing
// list counts as 0.
uint32_t GenerateArguments(const TNodeItem* argList, TContext& c) {
  return argList && argList->list ? static_cast<uint32_t>(argList->list->Generate(c)) : 0;
}

// One element of a member chain that has an argument list: a call.
void GenerateCall(const std::string& name, const TNodeItem* args, TContext& c) {
  if (c.refMode) c.Fail(CatalogueText("Left side of assertion cannot be a method invocation."));
  TProgWriter& w = *c.writer;
  switch (c.chain) {
    case TChainState::kValueOnStack: {
      uint32_t n = GenerateArguments(args, c);
      w.WritePoint(c.statementOffset);
      w.WriteDCall(name, n);
      break;
    }
    case TChainState::kStart:
    case TChainState::kAfterThis: {
      bool pushThis = c.chain == TChainState::kStart;
      if (name == "super") {
        TScriptClass* parent = Superclass(c);
        TFunction* ctor = parent ? parent->Constructor() : nullptr;
        if (!ctor) c.Fail(CatalogueText("super") + CatalogueText(" has no constructor."));
        if (pushThis) w.WritePushThis();
        uint32_t n = GenerateArguments(args, c);
        w.WritePoint(c.statementOffset);
        w.WriteSuperCall(ctor, n, "constructor");
        break;
      }
      // The slot is looked up once: it names the method too.
      const int32_t slot = c.cls->MethodSlot(name);
      TFunction* m = slot >= 0 ? c.cls->methods[static_cast<size_t>(slot)] : nullptr;
      if (!m) {
        c.Fail(CatalogueText("Method") + name + CatalogueText(" is undefined.") +
               MethodNameHint(c.cls, name));
      }
      if (pushThis) w.WritePushThis();
      uint32_t n = GenerateArguments(args, c);
      w.WritePoint(c.statementOffset);
      if (m->IsNative()) {
        w.WriteNativeCall(m, n, name);
      } else {
        w.WriteSCall(static_cast<uint32_t>(slot), n, name);
      }
      break;
    }
    case TChainState::kAfterSuper: {
      TFunction* m = FindMethodIn(Superclass(c), name);
      if (!m) c.Fail(CatalogueText("Method super.") + name + CatalogueText(" is undefined."));
      if (m->IsNative()) {
        c.Fail(CatalogueText("Method super.") + name +
               CatalogueText(" is native method. Cannot invoke."));
      }
      w.WritePushThis();
      uint32_t n = GenerateArguments(args, c);
      w.WritePoint(c.statementOffset);
      w.WriteSuperCall(m, n, name);
      break;
    }
    case TChainState::kResourcePath:
      c.Fail(CatalogueText("Resouce Ref Error"));
  }
  c.chain = TChainState::kValueOnStack;
}

// One element of a member chain without an argument list: a name.
void GenerateName(const std::string& name, TContext& c) {
  TProgWriter& w = *c.writer;
  switch (c.chain) {
    case TChainState::kResourcePath: {
      // Still walking the resource tree at compile time: each name steps to a child, and no code
      // is written until a resource with a value cell is reached.
      TResource* child = c.resolved ? c.resolved->FindChild(name) : nullptr;
      if (!child) c.Fail(c.cls->ClassText() + ":" + name + CatalogueText(" is undefined."));
      c.resolved = child;
      break;
    }
    case TChainState::kValueOnStack:
      if (name != "this") w.WriteDMemberValPtr(name);
      break;
    case TChainState::kStart: {
      if (name == "super") {
        c.chain = TChainState::kAfterSuper;
        return;
      }
      // Names are tried in a fixed order: locals, parameters, global values, this, then fields. A
      // local therefore hides a parameter or global value of the same name.
      c.chain = TChainState::kValueOnStack;
      int32_t index = c.method ? IndexIn(c.method->locals, name) : -1;
      if (index >= 0) {
        w.WriteLocalValPtr(static_cast<uint32_t>(index));
        break;
      }
      index = c.method ? IndexIn(c.method->params, name) : -1;
      if (index >= 0) {
        w.WriteArgValPtr(static_cast<uint32_t>(index));
        break;
      }
      TResource* found = c.root ? c.root->Lookup(name) : nullptr;
      if (found && dynamic_cast<TGlobalValue*>(found)) {
        c.resolved = found;
        c.chain = TChainState::kResourcePath;
        break;
      }
      if (name == "this") {
        w.WritePushThis();
        c.chain = TChainState::kAfterThis;
        break;
      }
      // A name that matched nothing above is taken as a field of this, so a mistyped local is not
      // reported here.
      w.WritePushThis();
      w.WriteSMemberValPtr(c.cls->FieldIndex(name), name);
      break;
    }
    case TChainState::kAfterSuper:
      c.Fail("super." + name +
             CatalogueText(R"(: ""super"" must be followed by Method invocation.)"));
    case TChainState::kAfterThis:
      w.WriteSMemberValPtr(c.cls->FieldIndex(name), name);
      c.chain = TChainState::kValueOnStack;
      break;
  }
  // A resource with a value cell ends the path: a reference to the cell is pushed, and later names
  // are members of that value. Without a cell the chain stays a path and the next name looks among
  // its children.
  if (c.chain == TChainState::kResourcePath && c.resolved) {
    if (TValue* cell = c.resolved->ValueRef()) {
      w.WritePush(RefValue(cell), c.resolved->Name());
      c.chain = TChainState::kValueOnStack;
    }
  }
  // The steps above leave a reference on the stack. Reading needs the value behind it, while an
  // assignment target keeps the reference for the operator to store through. After a plain this
  // the state is kAfterThis, so nothing is dereferenced.
  if (!c.refMode && c.chain == TChainState::kValueOnStack) w.WriteOp(Op_Deref);
}

}  // namespace

int32_t G_Expr::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);
  // [LVal op] RVal
  if (items.size() == 3) {
    // The target is generated as a reference and comes first, then the value, then the operator
    // that works on both. The old mode is back before the right side, which would otherwise be
    // left as a reference too.
    bool saved = c.refMode;
    c.refMode = true;
    GenerateItem(items[0], c);
    c.refMode = saved;
    GenerateItem(items[2], c);
    c.writer->WriteOperator(items[1].token->Text());
  } else if (!items.empty()) {
    return GenerateItem(items.back(), c);
  }
  return 0;
}

// In a || b && c this node's operands are a and the whole of b && c; the latter is a G_OrEx, which
// jumps in the same way with Op_Jump_And.
int32_t G_RVal::Generate(TContext& c) {
  return GenerateShortCircuit(*this, c, Op_Jump_Or);
}

int32_t G_OrEx::Generate(TContext& c) {
  return GenerateShortCircuit(*this, c, Op_Jump_And);
}

int32_t G_AndEx::Generate(TContext& c) {
  return GenerateOperatorChain(*this, c);
}

int32_t G_CompEx::Generate(TContext& c) {
  return GenerateOperatorChain(*this, c);
}

int32_t G_ASEx::Generate(TContext& c) {
  return GenerateOperatorChain(*this, c);
}

int32_t G_IsEx::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);
  int32_t r = items.empty() ? 0 : GenerateItem(items[0], c);
  if (items.size() >= 3) {  // CompEx 'is ResourceVal
    // Writes no code: the class is looked up now and left in c.resolved. The cast gives null both
    // for an unknown name and for a resource that is not a class, so one test covers the two.
    GenerateItem(items[2], c);
    auto* cls = dynamic_cast<TRTTI*>(c.resolved);
    if (!cls) c.Fail(CatalogueText(R"( ""is"" Operator must be followed by Class.)"));
    c.writer->WriteIs(cls);
  }
  return r;
}

int32_t G_MDEx::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);
  if (items.empty()) return 0;
  int32_t r = GenerateItem(items.back(), c);
  // The operand is already written, so the operator works on the value at the top of the stack.
  // Any operator other than "-" is treated as a logical not.
  if (items.size() == 2 && items[0].token) {
    c.writer->WriteOp(items[0].token->Text() == "-" ? Op_Neg : Op_Not);
  }
  return r;
}

int32_t G_IncEx::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);
  if (items.size() < 2) return items.empty() ? 0 : GenerateItem(items[0], c);
  // x++ is generated as x += 1, and x-- as x -= 1. The operand has to stay a reference so that the
  // operator can store the result.
  bool saved = c.refMode;
  c.refMode = true;
  int32_t r = GenerateItem(items[0], c);
  c.writer->WritePushInt(1);
  c.writer->WriteOp(items[1].token->Text() == "++" ? Op_AddSubst : Op_SubSubst);
  c.refMode = saved;
  return r;
}

// Skips the parenthesis tokens and passes on the result of the first node between them.
int32_t G_Par::Generate(TContext& c) {
  for (const TNodeItem& it : NodeItems(*this)) {
    if (it.list) return GenerateItem(it, c);
  }
  return 0;
}

int32_t G_Una::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);
  return items.empty() ? 0 : GenerateItem(items[0], c);
}

int32_t G_Const::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);
  if (items.empty() || !items[0].token) return 0;
  std::string_view text = items[0].token->Text();
  if (text == "null") {
    c.writer->WritePush(NullValue());
  } else if (!text.empty() && text[0] == '"') {
    // Takes off both quotes before decoding; a text of one character has no inner part, and the
    // size test keeps the length from wrapping below zero.
    std::string_view inner =
        text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
    c.writer->WritePushString(DecodeStringLiteral(inner));
  } else if (text.find('.') != std::string_view::npos) {
    std::string s(text);
    c.writer->WritePushFloat(std::strtof(s.c_str(), nullptr));
  } else {
    std::string s(text);
    // strtoll sets errno on overflow but does not clear it on success, so an old error would be
    // mistaken for one of this number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole text has to be a number that fits 32 bits: 2147483647 passes, 2147483648 fails,
    // and so does any character left over after the digits.
    if (errno != 0 || *end != '\0' || v > INT32_MAX || v < INT32_MIN) {
      c.Fail("'" + s + "' is not a valid integer value");
    }
    c.writer->WritePushInt(static_cast<int32_t>(v));
  }
  return 0;
}

int32_t G_This::Generate(TContext& c) {
  c.writer->WritePushThis();
  return 0;
}

// Leaves the arguments on the stack in source order and returns their count, not a result code;
// GenerateArguments relies on this.
int32_t G_ArgList::Generate(TContext& c) {
  int32_t n = 0;
  for (const TNodeItem& it : NodeItems(*this)) {
    if (it.list) {
      GenerateItem(it, c);
      ++n;
    }
  }
  return n;
}

// Joins the tokens back into one dotted name and looks it up without writing any code. A failed
// lookup is not reported here: c.resolved is null and the caller raises the error, using
// c.resourceName for its text.
int32_t G_ResourceVal::Generate(TContext& c) {
  std::string name;
  for (const TNodeItem& it : NodeItems(*this)) {
    if (it.token) name += it.token->Text();
  }
  c.resourceName = name;
  c.resolved = c.root ? c.root->Lookup(name) : nullptr;
  return 0;
}

int32_t G_NewObj::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);  // 'new ResourceVal '( ArgList ')
  // Fills the place beneath the arguments that the object takes in a method call; here no object
  // exists yet.
  c.writer->WritePushFloat(0.0f);
  const TNodeItem* args = nullptr;
  const TNodeItem* type = nullptr;
  for (const TNodeItem& it : items) {
    if (it.list && IsResult<G_ArgList>(it.list)) args = &it;
    if (it.list && IsResult<G_ResourceVal>(it.list)) type = &it;
  }
  // The arguments come before the class lookup because they can hold a new of their own, which
  // overwrites c.resolved. In new A(new B()) the lookup of A is then the last one, and A is what
  // the constructor call gets.
  uint32_t n = GenerateArguments(args, c);
  if (type) GenerateItem(*type, c);
  if (!c.resolved) c.Fail(c.resourceName + CatalogueText(" is not defined."));
  auto* cls = dynamic_cast<TRTTI*>(c.resolved);
  if (!cls) {
    c.Fail(c.resourceName + "(" + c.resolved->TypeName() + ")" + CatalogueText(" is not a Class."));
  }
  c.writer->WriteConstructor(cls, n);
  return 0;
}

int32_t G_LVal::Generate(TContext& c) {
  TNodeItems elements;
  for (const TNodeItem& it : NodeItems(*this)) {
    if (it.list) elements.push_back(it);
  }
  // Only the last element may stay a reference. For a.b = 1 the value of a is read first, and b is
  // left as the place to store into; the saved mode is put back at the end.
  bool saved = c.refMode;
  c.chain = TChainState::kStart;
  for (size_t i = 0; i < elements.size(); ++i) {
    c.refMode = saved && i + 1 == elements.size();
    GenerateItem(elements[i], c);
  }
  // The names led to a resource that holds no value, so nothing was pushed that an expression
  // could use.
  if (c.chain == TChainState::kResourcePath) c.Fail(CatalogueText("Resouce Ref Error"));
  // A bare `super` has written nothing: as a value or a target it would leave the
  // stack one cell short.
  if (c.chain == TChainState::kAfterSuper) {
    c.Fail("super" + CatalogueText(R"(: ""super"" must be followed by Method invocation.)"));
  }
  c.refMode = saved;
  return 0;
}

int32_t G_LValE::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);  // name [ '( ArgList ') ]
  if (items.empty() || !items[0].token) return 0;
  std::string name(items[0].token->Text());
  // The parentheses count as items, so f() has more than one even without arguments and is
  // generated as a call, while a lone name is a variable or member.
  if (items.size() > 1) {
    const TNodeItem* args = nullptr;
    for (const TNodeItem& it : items) {
      if (it.list) args = &it;
    }
    GenerateCall(name, args, c);
  } else {
    GenerateName(name, c);
  }
  return 0;
}

}  // namespace lumov
