/*
 * Finds the tokens that name a given symbol, and answers textDocument/references with them.
 * FindReferences walks a local's method only; for other symbols it goes through each source of the
 * project, and of the kernel library on request, builds a context for it and resolves each token
 * of the same name anew. A name match alone is enough for a global, while classes and members must
 * also resolve to the same class or line of descent. References turns the cursor into a symbol
 * first, then adds the quoted names in the project's pages, which FindReferences does not search.
 */
#include "app/dev/lsp_references.h"

#include <algorithm>

#include "app/dev/lsp_server.h"
#include "platform/core/ascii_case.h"

namespace lumov {
namespace {

// Classes of two copies of a project compare by their sources.
bool InChain(const std::vector<const TClassSource*>& chain, const TClassSource* cls) {
  return std::any_of(chain.begin(), chain.end(),
                     [&](const TClassSource* c) { return c->path == cls->path; });
}

// True in both directions: for the class itself, an ancestor or a descendant. Two subclasses B and
// C of the same A are not related to each other, since neither chain holds the other, though each
// is related to A.
bool Related(TLspWorkspace& ws, const TProject& project, const TClassSource* a,
             const TClassSource* b) {
  if (!a || !b) return false;
  if (a->path == b->path) return true;
  return InChain(ws.Chain(project, a), b) || InChain(ws.Chain(project, b), a);
}

bool SameClass(const TClassSource* a, const TClassSource* b) {
  return a == b || (a && b && a->path == b->path);
}

// A context for another source of the same project.
std::unique_ptr<TSourceContext> ContextFor(TLspWorkspace& ws, const TProject& project,
                                           const std::string& path) {
  auto context = std::make_unique<TSourceContext>();
  context->path = path;
  context->info = ws.Info(path);
  if (!context->info) return nullptr;
  // The project is taken over from the caller instead of being worked out again for each source.
  // self is then looked up in this context's own project, which is why classes of two contexts are
  // compared by path and not by pointer.
  context->project = project;
  context->self = ws.ClassOfPath(context->project, path);
  const std::vector<TOutlineToken>& tokens = context->info->outline.tokens;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].rule != "COMM") context->code.push_back(i);
  }
  return context;
}

}  // namespace

// The symbol must have been resolved in this same context: for a local, the method's start and end
// are offsets into the context's source. Results come file by file, in the order of the tokens.
std::vector<TReference> FindReferences(TLspWorkspace& ws, TSourceContext& context,
                                       const TSymbol& symbol, bool withKernel) {
  std::vector<TReference> out;
  if (symbol.kind == TSymbol::TKind::kNone) return out;
  auto add = [&](const TSourceContext& where, long c, bool kernel) {
    const TOutlineToken& t = where.info->outline.tokens[where.code[c]];
    out.push_back({where.path, t.offset, t.length, kernel});
  };
  if (symbol.kind == TSymbol::TKind::kLocal) {
    const TOutlineMember* m = symbol.method;
    // CodeBefore(start) + 1 is the first token at or after the method's start, and CodeBefore(end)
    // the last one that begins before its end. A name behind a dot is a member that merely shares
    // the local's name, so it is left out.
    for (long c = context.CodeBefore(m->start) + 1; c <= context.CodeBefore(m->end); ++c) {
      if (context.Rule(c) == "SYMBOL" && context.Rule(c - 1) != "." &&
          SameIgnoringAsciiCase(context.Text(c), symbol.name)) {
        add(context, c, false);
      }
    }
    return out;
  }
  std::vector<std::pair<std::string, bool>> files;
  for (const TClassSource& c : context.project.classes) files.push_back({c.path, false});
  if (withKernel) {
    for (const TClassSource& c : ws.kernelClasses) files.push_back({c.path, true});
  }
  // Whether some class unrelated to the member's owner has a member of its name.
  bool ambiguous = false;
  if (symbol.kind == TSymbol::TKind::kMember) {
    for (const auto& [path, kernel] : files) {
      const TClassSource* cls = ws.ClassOfPath(context.project, path);
      const TClassInfo* info = ws.Info(path);
      if (!cls || !info) continue;
      bool has = std::any_of(
          info->outline.members.begin(), info->outline.members.end(),
          [&](const TOutlineMember& m) { return SameIgnoringAsciiCase(m.name, symbol.name); });
      if (has && !Related(ws, context.project, cls, symbol.hit.owner)) ambiguous = true;
    }
  }
  for (const auto& [path, kernel] : files) {
    std::unique_ptr<TSourceContext> where = ContextFor(ws, context.project, path);
    if (!where) continue;
    for (long c = 0; c < static_cast<long>(where->code.size()); ++c) {
      if (where->Rule(c) != "SYMBOL" || !SameIgnoringAsciiCase(where->Text(c), symbol.name)) {
        continue;
      }
      // Globals have no scope to resolve, so each token of that name counts, whatever class its
      // source belongs to.
      if (symbol.kind == TSymbol::TKind::kGlobal) {
        add(*where, c, kernel);
        continue;
      }
      // SymbolAt is not used for names behind a dot, because it falls back to the first class with
      // such a member when the receiver is unknown. Here that case has to stay visible, so that
      // the ambiguity can decide it.
      if (symbol.kind == TSymbol::TKind::kMember && where->Rule(c - 1) == ".") {
        const TClassSource* receiver = ReceiverClass(ws, *where, c - 1);
        std::optional<TMemberHit> hit;
        if (receiver) hit = FindMember(ws, where->project, receiver, symbol.name);
        // With a.draw() and a known class for a, the class that defines draw must be related to
        // the owner. When nothing is known of a, the place counts only if no searched class
        // outside the owner's line of descent declares a draw.
        if (hit ? Related(ws, where->project, hit->owner, symbol.hit.owner) : !ambiguous) {
          add(*where, c, kernel);
        }
        continue;
      }
      // Resolving the token in its own source keeps out a parameter or local of the same name: it
      // comes back as kLocal, and the kinds differ.
      TSymbol found = SymbolAt(ws, *where, c);
      if (found.kind != symbol.kind) continue;
      if (symbol.kind == TSymbol::TKind::kClass && SameClass(found.cls, symbol.cls)) {
        add(*where, c, kernel);
      } else if (symbol.kind == TSymbol::TKind::kMember &&
                 Related(ws, where->project, found.hit.owner, symbol.hit.owner)) {
        add(*where, c, kernel);
      }
    }
  }
  return out;
}

namespace {

TJson References(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  TLspPosition position = server.PositionParam(params.at("position"));
  std::unique_ptr<TSourceContext> context = OpenContext(server.workspace, path);
  TJson result = TJson::array();
  if (!context) return result;
  size_t offset = context->info->view.KernelOffsetOf(position, server.encoding);
  TSymbol symbol = SymbolAt(server.workspace, *context, context->CodeAt(offset));
  bool declaration = true;
  if (params.contains("context") && params["context"].is_object()) {
    declaration = params["context"].value("includeDeclaration", true);
  }
  for (const TReference& r : FindReferences(server.workspace, *context, symbol, true)) {
    // Only the owner's own declaration of a method is dropped when the client does not want
    // declarations. Declarations of the same method in subclasses are still listed, and so are a
    // field's assignments.
    if (!declaration && symbol.kind == TSymbol::TKind::kMember && symbol.hit.member &&
        r.path == symbol.hit.owner->path && r.offset == symbol.hit.member->nameOffset) {
      continue;
    }
    result.push_back(server.Location(r.path, r.offset, r.offset + r.length));
  }
  // The pages name their classes and globals too (class, generator).
  if (symbol.kind == TSymbol::TKind::kClass || symbol.kind == TSymbol::TKind::kGlobal) {
    std::string name = symbol.kind == TSymbol::TKind::kClass ? symbol.cls->name : symbol.name;
    for (const std::string& page : context->project.pages) {
      const TClassInfo* info = server.workspace.Info(page);
      if (!info) continue;
      const std::string quoted = "\"" + name + "\"";
      for (size_t at = info->view.kernel.find(quoted); at != std::string::npos;
           at = info->view.kernel.find(quoted, at + 1)) {
        // The range leaves out both quotes. For the name Sprite found with its opening quote at
        // 10, the quoted text is 8 long and the range runs from 11 to 17.
        result.push_back(server.Location(page, at + 1, at + quoted.size() - 1));
      }
    }
  }
  return result;
}

TLspRequestRegistration registration{"textDocument/references", References};

}  // namespace
}  // namespace lumov
