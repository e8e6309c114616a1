// textDocument/definition: where the name under the cursor is declared — a
// class's source, a method's declaration or a field's first assignment in
// the class that defines it (in the project or the kernel library), a
// parameter or local in its method, a global where a page declares it or a
// class first assigns it.
#include "app/dev/lsp_resolve.h"
#include "app/dev/lsp_server.h"
#include "platform/core/ascii_case.h"

namespace lumov {
namespace {

TJson GlobalLocation(TLspServer& server, TSourceContext& context, const TSymbol& symbol) {
  TLspWorkspace& ws = server.workspace;
  if (symbol.global) {
    if (const TClassInfo* page = ws.Info(symbol.global->page)) {
      size_t at = page->view.kernel.find("\"" + symbol.name + "\"");
      if (at != std::string::npos) {
        return server.Location(symbol.global->page, at + 1, at + 1 + symbol.name.size());
      }
    }
  }
  for (const TClassSource& c : context.project.classes) {
    const TClassInfo* info = ws.Info(c.path);
    if (!info) continue;
    for (const TOutlineToken& t : info->outline.tokens) {
      if (t.rule == "SYMBOL" &&
          SameIgnoringAsciiCase(info->view.kernel.substr(t.offset, t.length), symbol.name)) {
        return server.Location(c.path, t.offset, t.offset + t.length);
      }
    }
  }
  return nullptr;
}

TJson Definition(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  TLspPosition position = server.PositionParam(params.at("position"));
  std::unique_ptr<TSourceContext> context = OpenContext(server.workspace, path);
  if (!context) return nullptr;
  size_t offset = context->info->view.KernelOffsetOf(position, server.encoding);
  TSymbol symbol = SymbolAt(server.workspace, *context, context->CodeAt(offset));
  switch (symbol.kind) {
    case TSymbol::TKind::kClass:
      return server.Location(symbol.cls->path, 0, 0);
    case TSymbol::TKind::kMember:
      if (symbol.hit.member) {
        return server.Location(symbol.hit.owner->path, symbol.hit.member->nameOffset,
                               symbol.hit.member->nameOffset + symbol.hit.member->name.size());
      }
      return server.Location(symbol.hit.owner->path, symbol.hit.field->offset,
                             symbol.hit.field->offset + symbol.hit.field->name.size());
    case TSymbol::TKind::kLocal:
      for (long c = context->CodeBefore(symbol.method->start) + 1;
           c <= context->CodeBefore(symbol.method->end); ++c) {
        if (context->Rule(c) == "SYMBOL" && SameIgnoringAsciiCase(context->Text(c), symbol.name) &&
            context->Rule(c - 1) != ".") {
          const TOutlineToken& t = context->info->outline.tokens[context->code[c]];
          return server.Location(path, t.offset, t.offset + t.length);
        }
      }
      return nullptr;
    case TSymbol::TKind::kGlobal:
      return GlobalLocation(server, *context, symbol);
    case TSymbol::TKind::kNone:
      break;
  }
  return nullptr;
}

TLspRequestRegistration registration{"textDocument/definition", Definition};

}  // namespace
}  // namespace lumov
