// The result-list classes of the grammar rules: the grammar component's
// OnCreateList handler binds each grammar node to one of them by the node's
// name. The code generator overrides Generate in these classes.
#pragma once

#include <string_view>

#include "frontend/grammar_engine.h"
#include "frontend/result_list.h"

namespace lumov {

// Supplies the class name and the making of new instances for class Derived.
template <class Derived>
class TGrammarResult : public TResList {
 public:
  // Derived is still incomplete where it names this template as its base. Reading kClassName works
  // because member bodies are instantiated later than the class itself.
  std::string_view ClassName() const override { return Derived::kClassName; }
  // Each result class must be default constructible. The object comes back as a raw pointer from
  // new, so the caller has to take charge of it.
  TResList* NewInstance() const override { return new Derived; }
};

// Generate sets context.pass and, unless it stops early for the superclass, visits each
// declaration twice and each other statement once. The Generate of a declaration depends on that
// pass number.
class G_Program : public TGrammarResult<G_Program> {
 public:
  // The name must differ from that of every other result class, since IsResult tells nodes apart
  // by it alone.
  static constexpr std::string_view kClassName = "G_Program";
  int32_t Generate(TContext& context) override;
};

class G_Extends : public TGrammarResult<G_Extends> {
 public:
  static constexpr std::string_view kClassName = "G_Extends";
  int32_t Generate(TContext& context) override;
};

class G_Sentence : public TGrammarResult<G_Sentence> {
 public:
  static constexpr std::string_view kClassName = "G_Sentence";
  int32_t Generate(TContext& context) override;
};

// Pops the value its expression leaves, so that statements run one after another don't pile up
// values on the stack.
class G_ExprS : public TGrammarResult<G_ExprS> {
 public:
  static constexpr std::string_view kClassName = "G_ExprS";
  int32_t Generate(TContext& context) override;
};

class G_Expr : public TGrammarResult<G_Expr> {
 public:
  static constexpr std::string_view kClassName = "G_Expr";
  int32_t Generate(TContext& context) override;
  // The nine classes from G_Expr to G_MDEx, the levels of an expression, give this answer; from
  // G_Una on the inherited one holds.
  bool PassesThroughLoneItem() const override { return true; }
};

class G_RVal : public TGrammarResult<G_RVal> {
 public:
  static constexpr std::string_view kClassName = "G_RVal";
  int32_t Generate(TContext& context) override;
  bool PassesThroughLoneItem() const override { return true; }
};

class G_OrEx : public TGrammarResult<G_OrEx> {
 public:
  static constexpr std::string_view kClassName = "G_OrEx";
  int32_t Generate(TContext& context) override;
  bool PassesThroughLoneItem() const override { return true; }
};

class G_AndEx : public TGrammarResult<G_AndEx> {
 public:
  static constexpr std::string_view kClassName = "G_AndEx";
  int32_t Generate(TContext& context) override;
  bool PassesThroughLoneItem() const override { return true; }
};

class G_CompEx : public TGrammarResult<G_CompEx> {
 public:
  static constexpr std::string_view kClassName = "G_CompEx";
  int32_t Generate(TContext& context) override;
  bool PassesThroughLoneItem() const override { return true; }
};

class G_IsEx : public TGrammarResult<G_IsEx> {
 public:
  static constexpr std::string_view kClassName = "G_IsEx";
  int32_t Generate(TContext& context) override;
  bool PassesThroughLoneItem() const override { return true; }
};

class G_ASEx : public TGrammarResult<G_ASEx> {
 public:
  static constexpr std::string_view kClassName = "G_ASEx";
  int32_t Generate(TContext& context) override;
  bool PassesThroughLoneItem() const override { return true; }
};

class G_IncEx : public TGrammarResult<G_IncEx> {
 public:
  static constexpr std::string_view kClassName = "G_IncEx";
  int32_t Generate(TContext& context) override;
  bool PassesThroughLoneItem() const override { return true; }
};

class G_MDEx : public TGrammarResult<G_MDEx> {
 public:
  static constexpr std::string_view kClassName = "G_MDEx";
  int32_t Generate(TContext& context) override;
  bool PassesThroughLoneItem() const override { return true; }
};

class G_Una : public TGrammarResult<G_Una> {
 public:
  static constexpr std::string_view kClassName = "G_Una";
  int32_t Generate(TContext& context) override;
};

class G_Par : public TGrammarResult<G_Par> {
 public:
  static constexpr std::string_view kClassName = "G_Par";
  int32_t Generate(TContext& context) override;
};

// The same kind of node holds parameters and var names, and its parent decides which. Only the
// parameter case goes through Generate.
class G_VArgList : public TGrammarResult<G_VArgList> {
 public:
  static constexpr std::string_view kClassName = "G_VArgList";
  int32_t Generate(TContext& context) override;
};

class G_VarBlock : public TGrammarResult<G_VarBlock> {
 public:
  static constexpr std::string_view kClassName = "G_VarBlock";
  int32_t Generate(TContext& context) override;
};

class G_Const : public TGrammarResult<G_Const> {
 public:
  static constexpr std::string_view kClassName = "G_Const";
  int32_t Generate(TContext& context) override;
};

class G_This : public TGrammarResult<G_This> {
 public:
  static constexpr std::string_view kClassName = "G_This";
  int32_t Generate(TContext& context) override;
};

class G_NewObj : public TGrammarResult<G_NewObj> {
 public:
  static constexpr std::string_view kClassName = "G_NewObj";
  int32_t Generate(TContext& context) override;
};

class G_ResourceVal : public TGrammarResult<G_ResourceVal> {
 public:
  static constexpr std::string_view kClassName = "G_ResourceVal";
  int32_t Generate(TContext& context) override;
};

// G_Forin generates its loop variable with context.refMode on, while G_ExprS turns the flag off
// for its expression, so code generated here has to follow the flag.
class G_LVal : public TGrammarResult<G_LVal> {
 public:
  static constexpr std::string_view kClassName = "G_LVal";
  int32_t Generate(TContext& context) override;
};

class G_LValE : public TGrammarResult<G_LValE> {
 public:
  static constexpr std::string_view kClassName = "G_LValE";
  int32_t Generate(TContext& context) override;
};

class G_ArgList : public TGrammarResult<G_ArgList> {
 public:
  static constexpr std::string_view kClassName = "G_ArgList";
  int32_t Generate(TContext& context) override;
};

// Opens no scope of its own and generates its sub-results in source order. Unlike G_VarBlock it
// does not bring var declarations to the front.
class G_Block : public TGrammarResult<G_Block> {
 public:
  static constexpr std::string_view kClassName = "G_Block";
  int32_t Generate(TContext& context) override;
};

// Puts a break list of its own in the context while its parts are generated, so a break in the
// body binds to the innermost loop.
class G_While : public TGrammarResult<G_While> {
 public:
  static constexpr std::string_view kClassName = "G_While";
  int32_t Generate(TContext& context) override;
};

// Needs all four parts; with fewer, Generate returns before emitting anything. The values of init
// and step are popped, so they don't gather on the stack round by round.
class G_For : public TGrammarResult<G_For> {
 public:
  static constexpr std::string_view kClassName = "G_For";
  int32_t Generate(TContext& context) override;
};

class G_Forin : public TGrammarResult<G_Forin> {
 public:
  static constexpr std::string_view kClassName = "G_Forin";
  int32_t Generate(TContext& context) override;
};

class G_If : public TGrammarResult<G_If> {
 public:
  static constexpr std::string_view kClassName = "G_If";
  int32_t Generate(TContext& context) override;
};

class G_Break : public TGrammarResult<G_Break> {
 public:
  static constexpr std::string_view kClassName = "G_Break";
  int32_t Generate(TContext& context) override;
};

class G_Return : public TGrammarResult<G_Return> {
 public:
  static constexpr std::string_view kClassName = "G_Return";
  int32_t Generate(TContext& context) override;
};

class G_FuncDecl : public TGrammarResult<G_FuncDecl> {
 public:
  static constexpr std::string_view kClassName = "G_FuncDecl";
  int32_t Generate(TContext& context) override;
};

// Does its work in pass 1 and returns at once in pass 2, as there is no body to compile.
class G_NativeDecl : public TGrammarResult<G_NativeDecl> {
 public:
  static constexpr std::string_view kClassName = "G_NativeDecl";
  int32_t Generate(TContext& context) override;
};

// Adds names to the current method's locals and emits no code. With no current method, as in the
// main program, it does nothing.
class G_VarDecl : public TGrammarResult<G_VarDecl> {
 public:
  static constexpr std::string_view kClassName = "G_VarDecl";
  int32_t Generate(TContext& context) override;
};

// Groups of no known rule, including every anonymous group. Its Generate shows
// "Error!? Usrsub": the generators step over such groups to their items.
class G_Err : public TGrammarResult<G_Err> {
 public:
  static constexpr std::string_view kClassName = "G_Err";
  int32_t Generate(TContext& context) override;
  // PlacedLists relies on this answer to descend into such groups and find the declarations and
  // statements wrapped in them.
  bool IsStepOverGroup() const override { return true; }
};

// Whether list is of the grammar result class T (the classes have no
// subclasses, so their names tell them apart; cheaper than a dynamic cast).
template <class T>
bool IsResult(const TResultList* list) {
  // A null list gives false, so the list of an item that is a token can be passed without a check.
  // Names are compared by content, not by address.
  return list && list->ClassName() == T::kClassName;
}

// The main window's choice of class by node name: "Program" gives G_Program
// and so on, "Comment" a plain TResList, any other name G_Err.
void CreateStandardResultList(TCreateListRecord& record);

}  // namespace lumov
