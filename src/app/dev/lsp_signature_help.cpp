// textDocument/signatureHelp: inside the parentheses of a method call (or of
// new C(...) and super(...)) the called method's parameters, with the one
// the cursor is in.
#include "app/dev/lsp_resolve.h"
#include "app/dev/lsp_server.h"
#include "platform/core/ascii_case.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

// The constructor of cls or of its nearest ancestor that has one.
std::optional<TMemberHit> ConstructorOf(TLspWorkspace& ws, const TProject& project,
                                        const TClassSource* cls) {
  // Chain lists cls first and its ancestors after it, so the first constructor met is the nearest.
  // A null cls gives an empty chain and so no hit. The hit points into the class info the
  // workspace caches and is valid only until that entry is rebuilt.
  for (const TClassSource* c : ws.Chain(project, cls)) {
    const TClassInfo* info = ws.Info(c->path);
    if (!info) continue;
    for (const TOutlineMember& m : info->outline.members) {
      if (m.kind == TOutlineMember::TKind::kConstructor) return TMemberHit{c, &m, nullptr};
    }
  }
  return std::nullopt;
}

// Decides from the tokens just before the parenthesis at index open which member is called. No hit
// means that the parenthesis belongs to no known call, and SignatureHelp then searches further
// out.
std::optional<TMemberHit> Callee(TLspWorkspace& ws, TSourceContext& context, long open) {
  long name = open - 1;
  if (context.Rule(name) != "SYMBOL") return std::nullopt;
  std::string_view text = context.Text(name);
  const TProject& project = context.project;
  // After "new" the symbol is a class name, so this test has to come before the lookups that take
  // it for a method name.
  if (context.Rule(name - 1) == "new") {
    return ConstructorOf(ws, project, ws.FindClass(project, text));
  }
  if (context.Rule(name - 1) == ".") {
    const TClassSource* receiver = ReceiverClass(ws, context, name - 1);
    return receiver ? FindMember(ws, project, receiver, text, true) : std::nullopt;
  }
  if (SameIgnoringAsciiCase(text, "super")) {
    // chain[0] is the class being edited, so the search for the constructor starts at chain[1],
    // its direct superclass.
    std::vector<const TClassSource*> chain = ws.Chain(project, context.self);
    return chain.size() > 1 ? ConstructorOf(ws, project, chain[1]) : std::nullopt;
  }
  return FindMember(ws, project, context.self, text, true);
}

TJson SignatureHelp(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  TLspPosition position = server.PositionParam(params.at("position"));
  std::unique_ptr<TSourceContext> context = OpenContext(server.workspace, path);
  if (!context) return nullptr;
  size_t offset = context->info->view.KernelOffsetOf(position, server.encoding);
  int depth = 0;
  int commas = 0;
  // Walks the tokens backwards from the cursor, with depth counting the closed parentheses not yet
  // matched. In "foo(bar(1, 2), " the last comma gives commas = 1, the ")" raises depth to 1 so
  // that the comma in bar is passed over, bar's "(" lowers it to 0, and foo's "(" is then the
  // call, with parameter 1 active.
  for (long c = context->CodeBefore(offset); c >= 0; --c) {
    std::string_view rule = context->Rule(c);
    if (rule == ";" || rule == "{" || rule == "}") break;
    if (rule == ")") ++depth;
    if (rule == "," && depth == 0) ++commas;
    if (rule != "(") continue;
    if (depth > 0) {
      --depth;
      continue;
    }
    std::optional<TMemberHit> hit = Callee(server.workspace, *context, c);
    if (!hit) {
      commas = 0;  // a parenthesis of an expression or of if/while: look further out
      continue;
    }
    std::vector<std::string> names = Params(server.workspace, *hit);
    std::string label = Cp932ToUtf8(hit->member->name) + "(";
    TJson parameters = TJson::array();
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) label += ", ";
      label += Cp932ToUtf8(names[i]);
      parameters.push_back({{"label", Cp932ToUtf8(names[i])}});
    }
    label += ")";
    std::string doc;
    for (const std::string& line : MemberDoc(server.workspace, *hit))
      doc += Cp932ToUtf8(line) + "\n";
    TJson signature = {{"label", label}, {"parameters", parameters}};
    if (!doc.empty()) signature["documentation"] = server.Markup(doc, false);
    return {{"signatures", {signature}}, {"activeSignature", 0}, {"activeParameter", commas}};
  }
  return nullptr;
}

// SignatureHelp has internal linkage, so this object is what makes it reachable from outside.
TLspRequestRegistration registration{"textDocument/signatureHelp", SignatureHelp};

}  // namespace
}  // namespace lumov
