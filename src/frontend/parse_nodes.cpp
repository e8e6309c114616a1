/*
 * Chooses the result-list class that stands for a grammar rule name. CreateStandardResultList
 * looks the name up in a constant table of names and factory functions, and stores a newly made
 * list in the record as its prototype. A name without an entry gets a G_Err instead, so the
 * prototype is set on either path.
 */
#include <memory>
#include <string_view>

#include "frontend/g_nodes.h"
#include "frontend/grammar_messages.h"

namespace lumov {
namespace {

template <class T>
std::unique_ptr<TResList> Make() {
  return std::make_unique<T>();
}

struct TClassByName {
  std::string_view name;
  std::unique_ptr<TResList> (*make)();
};

// "Comment" maps to plain TResList, whose Generate returns 0 and emits nothing.
constexpr TClassByName kClasses[] = {
    {"Program", Make<G_Program>},
    {"Extends", Make<G_Extends>},
    {"Sentence", Make<G_Sentence>},
    {"ExprS", Make<G_ExprS>},
    {"Expr", Make<G_Expr>},
    {"RVal", Make<G_RVal>},
    {"OrEx", Make<G_OrEx>},
    {"AndEx", Make<G_AndEx>},
    {"CompEx", Make<G_CompEx>},
    {"IsEx", Make<G_IsEx>},
    {"ASEx", Make<G_ASEx>},
    {"IncEx", Make<G_IncEx>},
    {"MDEx", Make<G_MDEx>},
    {"Una", Make<G_Una>},
    {"Par", Make<G_Par>},
    {"VArgList", Make<G_VArgList>},
    {"VarBlock", Make<G_VarBlock>},
    {"Const", Make<G_Const>},
    {"This", Make<G_This>},
    {"NewObj", Make<G_NewObj>},
    {"ResourceVal", Make<G_ResourceVal>},
    {"LVal", Make<G_LVal>},
    {"LValE", Make<G_LValE>},
    {"ArgList", Make<G_ArgList>},
    {"Block", Make<G_Block>},
    {"While", Make<G_While>},
    {"For", Make<G_For>},
    {"Forin", Make<G_Forin>},
    {"If", Make<G_If>},
    {"Break", Make<G_Break>},
    {"Return", Make<G_Return>},
    {"FuncDecl", Make<G_FuncDecl>},
    {"NativeDecl", Make<G_NativeDecl>},
    {"VarDecl", Make<G_VarDecl>},
    {"Comment", Make<TResList>},
};

}  // namespace

// Reports the fallback class at generation time, not when the prototype is made.
int32_t G_Err::Generate(TContext&) {
  GrammarMessage("Error!? Usrsub");
  return 0;
}

void CreateStandardResultList(TCreateListRecord& record) {
  // Names must match exactly, case included: "Forin" finds G_Forin, "ForIn" falls through to
  // G_Err.
  for (const TClassByName& entry : kClasses) {
    if (entry.name == record.name) {
      record.prototype = entry.make();
      return;
    }
  }
  record.prototype = std::make_unique<G_Err>();
}

}  // namespace lumov
