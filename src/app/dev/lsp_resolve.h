// What a name in a source stands for, as an editor asks it: a class, a
// method or field of a class (found along its ancestors), a parameter or
// local of the method around it, or a global; and the class of the value
// before a ".", where the source shows it (this, super, new C(...), a
// class name, a field, local or global assigned "new C(...)" or "this", a
// generator's object).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dev/lsp_workspace.h"

namespace lumov {

// A source with its project, as one request sees it.
struct TSourceContext {
  std::string path;
  TProject project;
  const TClassInfo* info = nullptr;
  const TClassSource* self = nullptr;

  // The indexes of the tokens that are not comments.
  std::vector<size_t> code;
  std::string_view Rule(long c) const;
  std::string_view Text(long c) const;
  // The code token whose text holds offset (or that ends at it), or -1.
  long CodeAt(size_t offset) const;
  // The last code token starting before offset, or -1.
  long CodeBefore(size_t offset) const;
};
std::unique_ptr<TSourceContext> OpenContext(TLspWorkspace& workspace, const std::string& path);

struct TMemberHit {
  const TClassSource* owner = nullptr;
  const TOutlineMember* member = nullptr;  // a method, or
  const TOutlineField* field = nullptr;    // a field
};

struct TSymbol {
  enum class TKind { kNone, kClass, kMember, kLocal, kGlobal };
  TKind kind = TKind::kNone;
  std::string name;
  const TClassSource* cls = nullptr;  // the class named, or the member's owner
  TMemberHit hit;
  const TOutlineMember* method = nullptr;  // around a local
  bool parameter = false;
  const TPageGlobal* global = nullptr;
  const TClassSource* globalClass = nullptr;
};

// The first method or field of that name along cls and its ancestors.
std::optional<TMemberHit> FindMember(TLspWorkspace& workspace, const TProject& project,
                                     const TClassSource* cls, std::string_view name,
                                     bool methodsOnly = false);
// The class of the value that ends just before the code token dot (a ".").
const TClassSource* ReceiverClass(TLspWorkspace& workspace, TSourceContext& context, long dot);
// What the name at code token c stands for.
TSymbol SymbolAt(TLspWorkspace& workspace, TSourceContext& context, long c);
// The class a global holds, when a generator makes it or a class assigns
// "new C(...)" or "this" to it.
const TClassSource* GlobalClass(TLspWorkspace& workspace, const TProject& project,
                                std::string_view name, const TPageGlobal** declared = nullptr);

// The parameters of a method (a native's from its doc comment's call form).
std::vector<std::string> Params(TLspWorkspace& workspace, const TMemberHit& hit);
// "function name(a, b)", "native name(a)" and the like.
std::string Signature(TLspWorkspace& workspace, const TMemberHit& hit);
// The member's doc comment, or the class doc's text of it.
std::vector<std::string> MemberDoc(TLspWorkspace& workspace, const TMemberHit& hit);

}  // namespace lumov
