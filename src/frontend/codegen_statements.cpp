// Code generation for classes, method declarations and statements.
#include "frontend/compile_context.h"
#include "frontend/g_nodes.h"
#include "frontend/parse_items.h"
#include "frontend/prog_writer.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/function.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// Displacements count from the jump instruction itself, not from the one after it: a jump at 8
// with target 40 gets 32. The opcode is written again along with the displacement, so op has to be
// the one ForwardJump placed there.
void PatchJump(TProgWriter& w, uint32_t at, TOpcode op, uint32_t target) {
  w.SetPosition(at);
  w.WriteJump(op, static_cast<int32_t>(target - at));
  // New code goes in at the writer's position, so leaving it at the patched jump would overwrite
  // what follows.
  w.ToEnd();
}

// Emits the jump with displacement 0 and returns its offset, which the caller must hand to
// PatchJump once the target is known.
uint32_t ForwardJump(TProgWriter& w, TOpcode op) {
  uint32_t at = w.GetPosition();
  w.WriteJump(op, 0);
  return at;
}

// The target lies behind the current position, so the displacement is negative: from 40 back to 12
// gives -28.
void JumpBackTo(TProgWriter& w, uint32_t target) {
  w.WriteJump(Op_Jump, static_cast<int32_t>(target) - static_cast<int32_t>(w.GetPosition()));
}

// Without a token the previous offset stays in force and is recorded again. CompileClass reports a
// compile error at statementOffset, so a statement has to be marked before its parts are
// generated.
void MarkStatement(TContext& c, const TLexElem* token) {
  if (token) c.statementOffset = static_cast<int32_t>(token->Offset());
  c.writer->WritePoint(c.statementOffset);
}

// The named sub-results among items, in order.
TNodeItems Lists(const TNodeItems& items) {
  // Tokens are dropped, so positions in the result count sub-results only: 'while ( Expr )
  // Sentence' has five items but two lists, Expr at 0 and Sentence at 1.
  TNodeItems out;
  for (const TNodeItem& it : items) {
    if (it.list) out.push_back(it);
  }
  return out;
}

TNodeItems Lists(const TResultList& list) {
  return Lists(NodeItems(list));
}

// A loop's break list: saved on entry, patched to the end and restored on exit.
class TLoopBreaks {
 public:
  // The context points at this object's own vector, so the object must stay in place until the
  // loop is generated. The destructor puts the outer loop's list back, also when Fail throws out
  // of the body.
  explicit TLoopBreaks(TContext& c) : c_(c), saved_(c.breakList) { c.breakList = &breaks_; }
  ~TLoopBreaks() { c_.breakList = saved_; }
  void PatchTo(uint32_t end) {
    for (uint32_t at : breaks_) PatchJump(*c_.writer, at, Op_Jump, end);
  }

 private:
  TContext& c_;
  std::vector<uint32_t>* saved_;
  std::vector<uint32_t> breaks_;
};

TNormalFunction* NewMethod(std::string_view keyword, TRTTI* cls, int32_t name) {
  if (keyword == "constructor") return new TConstructor(cls, name);
  if (keyword == "destructor") return new TDestructor(cls, name);
  return new TNormalFunction(cls, name);
}

// A named sub-result of a program and where it sits: the list that holds it
// and its position there.
struct TPlacedItem {
  TNodeItem item;
  TResultList* owner = nullptr;
  size_t index = 0;
  bool declaration = false;
};

// Walks depth first, so out keeps source order. For an item inside a step-over group, owner is
// that group and index counts within it, not within the program. Bare tokens are passed over.
void PlacedLists(TResultList& list, std::vector<TPlacedItem>& out) {
  for (size_t i = 0; i < list.Count(); ++i) {
    TResultList* sub = list.ItemAsList(i);
    if (!sub) continue;
    if (sub->IsStepOverGroup()) {
      PlacedLists(*sub, out);
    } else if (TResList* named = sub->AsResList()) {
      const bool declaration = IsResult<G_FuncDecl>(named) || IsResult<G_NativeDecl>(named);
      out.push_back({{nullptr, named}, &list, i, declaration});
    }
  }
}

}  // namespace

int32_t G_Program::Generate(TContext& c) {
  std::vector<TPlacedItem> placed;
  PlacedLists(*this, placed);
  TNodeItems items;
  for (const TPlacedItem& p : placed) items.push_back(p.item);
  c.method = nullptr;
  c.pass = 1;
  // Item 0 is the Extends result (empty without a clause); the rest are the
  // declarations and statements in source order.
  size_t first = 0;
  if (!items.empty() && IsResult<G_Extends>(items[0].list)) {
    GenerateItem(items[0], c);
    first = 1;
    if (c.resolved) {
      auto* parent = dynamic_cast<TRTTI*>(c.resolved);
      if (!parent) c.Fail(c.resourceName + CatalogueText(" is not a Class."));
      c.cls->superclass = parent;
      if (!parent->compiled) return 0;  // retried in a later pass
      c.cls->InheritMethods();
    }
  }
  // Pass 1 enters the methods before a body is compiled, so that pass 2 can find each
  // declaration's method by name.
  for (size_t i = first; i < items.size(); ++i) {
    if (placed[i].declaration) GenerateItem(items[i], c);
  }
  c.pass = 2;
  c.cls->InheritFields();
  for (size_t i = first; i < items.size(); ++i) {
    if (!placed[i].declaration) continue;
    GenerateItem(items[i], c);
    // The declaration is done with: free its results while they are still
    // in cache rather than in one walk over the whole tree at the end.
    placed[i].owner->ClearItem(placed[i].index);
  }
  TProgWriter writer(c.cls);
  c.writer = &writer;
  c.method = nullptr;
  for (size_t i = first; i < items.size(); ++i) {
    if (!placed[i].declaration) GenerateItem(items[i], c);
  }
  writer.WritePushFloat(0.0f);
  writer.WriteOp(Op_Halt);
  c.writer = nullptr;
  std::unique_ptr<TCompiledInfo> info = writer.Close();
  FuseBlock(info->Code(), info->ByteLength());
  c.cls->mainCode = std::move(info);
  c.cls->compiled = true;
  return 0;
}

int32_t G_Extends::Generate(TContext& c) {
  // Cleared first, so that the result of an earlier lookup can't pass for this one. An empty
  // clause leaves it null, which G_Program takes as no superclass.
  c.resolved = nullptr;
  TNodeItems items = Lists(*this);
  if (items.empty()) return 0;
  GenerateItem(items[0], c);
  if (!c.resolved) c.Fail(c.resourceName + CatalogueText(" is undefined."));
  return 0;
}

// Pass 2 looks up the method that pass 1 defined under the same name and fills in its parameters,
// locals and code. A declaration without keyword and name tokens is ignored in both passes.
int32_t G_FuncDecl::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);  // keyword name '( VArgList ') VarBlock
  if (items.size() < 2 || !items[0].token || !items[1].token) return 0;
  std::string name(items[1].token->Text());
  if (c.pass == 1) {
    TNormalFunction* m = NewMethod(items[0].token->Text(), c.cls, InternSymbol(name));
    c.cls->DefineMethod(m);
    return 0;
  }
  auto* m = dynamic_cast<TNormalFunction*>(c.cls->FindMethod(name));
  if (!m) c.Fail(CatalogueText("Method") + name + CatalogueText(" is undefined."));
  c.method = m;
  TProgWriter writer(c.cls);
  c.writer = &writer;
  for (const TNodeItem& it : items) {
    if (IsResult<G_VArgList>(it.list) || IsResult<G_VarBlock>(it.list)) GenerateItem(it, c);
  }
  // A body that runs off its end returns this, the same as a bare return.
  writer.WritePushThis();
  writer.WriteOp(Op_Ret);
  writer.WriteOp(Op_Halt);
  std::unique_ptr<TCompiledInfo> info = writer.Close();
  FuseBlock(info->Code(), info->ByteLength());
  m->code = std::move(info);
  c.writer = nullptr;
  c.method = nullptr;
  return 0;
}

int32_t G_NativeDecl::Generate(TContext& c) {
  if (c.pass != 1) return 0;
  TNodeItems items = NodeItems(*this);  // 'native name ';
  if (items.size() < 2 || !items[1].token) return 0;
  c.cls->AddMethod(new TNativeFunction(c.cls, InternSymbol(items[1].token->Text())));
  return 0;
}

int32_t G_VArgList::Generate(TContext& c) {
  if (!c.method) return 0;
  for (const TNodeItem& it : NodeItems(*this)) {
    if (it.token && it.token->Text() != ",") c.method->params.emplace_back(it.token->Text());
  }
  return 0;
}

int32_t G_VarDecl::Generate(TContext& c) {
  if (!c.method) return 0;
  for (const TNodeItem& it : NodeItems(*this)) {
    // The names are read here rather than by generating the G_VArgList, whose Generate would
    // append them to params.
    if (!IsResult<G_VArgList>(it.list)) continue;
    for (const TNodeItem& name : NodeItems(*it.list)) {
      if (name.token && name.token->Text() != ",")
        c.method->locals.emplace_back(name.token->Text());
    }
  }
  return 0;
}

int32_t G_VarBlock::Generate(TContext& c) {
  TNodeItems items = Lists(*this);
  // Two sweeps, so that the locals of the block are declared before its first statement is
  // generated, even where a var line follows that statement in the source.
  for (const TNodeItem& it : items) {
    if (IsResult<G_VarDecl>(it.list)) GenerateItem(it, c);
  }
  for (const TNodeItem& it : items) {
    if (!IsResult<G_VarDecl>(it.list)) GenerateItem(it, c);
  }
  return 0;
}

int32_t G_Sentence::Generate(TContext& c) {
  TNodeItems items = Lists(*this);
  return items.empty() ? 0 : GenerateItem(items[0], c);
}

int32_t G_ExprS::Generate(TContext& c) {
  c.refMode = false;
  TNodeItems items = NodeItems(*this);  // Expr ';
  // The mark is taken from the semicolon, so an error in the expression is reported at the end of
  // the statement.
  const TLexElem* semicolon = items.size() >= 2 ? items.back().token : nullptr;
  MarkStatement(c, semicolon);
  if (!items.empty()) GenerateItem(items[0], c);
  c.writer->WritePop();
  return 0;
}

int32_t G_Block::Generate(TContext& c) {
  for (const TNodeItem& it : Lists(*this)) GenerateItem(it, c);
  return 0;
}

int32_t G_While::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);  // 'while '( Expr ') Sentence
  TNodeItems parts = Lists(items);
  MarkStatement(c, items.empty() ? nullptr : items[0].token);
  TLoopBreaks breaks(c);
  TProgWriter& w = *c.writer;
  // The loop starts at the condition, so each round tests it again before the body runs.
  uint32_t top = w.GetPosition();
  if (!parts.empty()) GenerateItem(parts[0], c);
  uint32_t exit = ForwardJump(w, Op_JumpZero);
  if (parts.size() > 1) GenerateItem(parts[1], c);
  JumpBackTo(w, top);
  uint32_t end = w.GetPosition();
  PatchJump(w, exit, Op_JumpZero, end);
  breaks.PatchTo(end);
  return 0;
}

int32_t G_For::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);  // 'for '( init '; cond '; step ') body
  TNodeItems parts = Lists(items);
  if (parts.size() < 4) return 0;
  MarkStatement(c, items[0].token);
  TLoopBreaks breaks(c);
  TProgWriter& w = *c.writer;
  GenerateItem(parts[0], c);
  w.WritePop();
  uint32_t top = w.GetPosition();
  GenerateItem(parts[1], c);
  uint32_t exit = ForwardJump(w, Op_JumpZero);
  // The body is generated before the step, though the source has them the other way round: the
  // code then runs straight from body to step and back to the test with no extra jump.
  GenerateItem(parts[3], c);
  GenerateItem(parts[2], c);
  w.WritePop();
  JumpBackTo(w, top);
  uint32_t end = w.GetPosition();
  PatchJump(w, exit, Op_JumpZero, end);
  breaks.PatchTo(end);
  return 0;
}

int32_t G_Forin::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);  // 'for '( LVal 'in Expr ') body
  TNodeItems parts = Lists(items);
  if (parts.size() < 3) return 0;
  MarkStatement(c, items[0].token);
  TLoopBreaks breaks(c);
  TProgWriter& w = *c.writer;
  bool saved = c.refMode;
  c.refMode = true;
  GenerateItem(parts[0], c);
  c.refMode = saved;
  GenerateItem(parts[1], c);
  w.WriteOp(Op_InitForIn);
  uint32_t next = ForwardJump(w, Op_DoForIn);
  GenerateItem(parts[2], c);
  // The jump returns to Op_DoForIn, not to Op_InitForIn, so the expression is evaluated once.
  JumpBackTo(w, next);
  uint32_t end = w.GetPosition();
  PatchJump(w, next, Op_DoForIn, end);
  // Breaks land before Op_ClearForIn, so leaving by break runs it just as a finished loop does.
  breaks.PatchTo(end);
  w.WriteOp(Op_ClearForIn);
  return 0;
}

int32_t G_If::Generate(TContext& c) {
  TNodeItems items = NodeItems(*this);  // 'if '( Expr ') S [ 'else S ]
  TNodeItems parts = Lists(items);
  if (parts.size() < 2) return 0;
  MarkStatement(c, items[0].token);
  TProgWriter& w = *c.writer;
  GenerateItem(parts[0], c);
  uint32_t toElse = ForwardJump(w, Op_JumpZero);
  GenerateItem(parts[1], c);
  uint32_t toEnd = ForwardJump(w, Op_Jump);
  // The target is read after the jump to the end was written, so a false condition lands behind
  // that jump. Without an else, both jumps end at the same offset.
  PatchJump(w, toElse, Op_JumpZero, w.GetPosition());
  if (parts.size() > 2) GenerateItem(parts[2], c);
  PatchJump(w, toEnd, Op_Jump, w.GetPosition());
  return 0;
}

int32_t G_Break::Generate(TContext& c) {
  // A break outside a loop emits nothing.
  if (!c.breakList) return 0;
  c.breakList->push_back(ForwardJump(*c.writer, Op_Jump));
  return 0;
}

int32_t G_Return::Generate(TContext& c) {
  // A return marks its own keyword: errors in its expression and the frames
  // of a stack trace that stop in it then name its line, not the line of
  // whatever statement was compiled before it.
  TNodeItems items = NodeItems(*this);  // 'return [Expr] ';
  MarkStatement(c, items.empty() ? nullptr : items[0].token);
  TNodeItems parts = Lists(items);
  if (parts.empty()) {
    c.writer->WritePushThis();
  } else {
    GenerateItem(parts[0], c);
  }
  c.writer->WriteOp(Op_Ret);
  return 0;
}

}  // namespace lumov
