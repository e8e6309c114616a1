// textDocument/hover: for a class, method, field, parameter, local or
// global under the cursor, its declaration, the class that defines it and
// its doc comment.
#include "app/dev/lsp_resolve.h"
#include "app/dev/lsp_server.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

std::string Block(const std::string& code) {
  return "```lumov\n" + code + "\n```\n";
}

// Takes lines in the kernel's code page and gives UTF-8. The blank line put in front ends the
// paragraph before it, and with no lines the result is empty, so a symbol without a doc comment
// leaves no gap.
std::string Paragraphs(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += Cp932ToUtf8(l) + "\n";
  return text.empty() ? text : "\n" + text;
}

// Names and signatures come in the kernel's code page and are converted here, piece by piece. An
// empty result means there is nothing to show, and Hover answers null for it.
std::string HoverText(TLspServer& server, const TSymbol& symbol) {
  TLspWorkspace& ws = server.workspace;
  switch (symbol.kind) {
    case TSymbol::TKind::kClass: {
      const TClassInfo* info = ws.Info(symbol.cls->path);
      std::string head = "class " + Cp932ToUtf8(symbol.cls->name);
      if (info && info->outline.hasExtends)
        head += " extends " + Cp932ToUtf8(info->outline.superclass);
      std::string where = symbol.cls->kernel
                              ? "kernel library class `" + Cp932ToUtf8(symbol.cls->dotted) + "`"
                              : "class of the project";
      return Block(head) + where + "\n" + (info ? Paragraphs(info->doc.doc) : "");
    }
    case TSymbol::TKind::kMember: {
      std::string where = "defined in `" + Cp932ToUtf8(symbol.hit.owner->dotted) + "`";
      return Block(Cp932ToUtf8(Signature(ws, symbol.hit))) + where + "\n" +
             Paragraphs(MemberDoc(ws, symbol.hit));
    }
    case TSymbol::TKind::kLocal:
      return Block((symbol.parameter ? "parameter " : "var ") + Cp932ToUtf8(symbol.name)) +
             (symbol.parameter ? "parameter of `" : "local of `") +
             Cp932ToUtf8(symbol.method->name) + "`\n";
    case TSymbol::TKind::kGlobal: {
      std::string text = Block("global " + Cp932ToUtf8(symbol.name));
      if (symbol.globalClass) text += "holds a `" + Cp932ToUtf8(symbol.globalClass->name) + "`";
      // Either half may be missing: a global may have a known class, a declaring page, both or
      // neither. With both the line reads "holds a `C`, declared by main.cmml"; the comma is added
      // only when the first half is there.
      if (symbol.global)
        text += (symbol.globalClass ? ", " : "") + std::string("declared by ") +
                BaseName(symbol.global->page) + ".cmml";
      return text + "\n";
    }
    case TSymbol::TKind::kNone:
      break;
  }
  return {};
}

TJson Hover(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  TLspPosition position = server.PositionParam(params.at("position"));
  std::unique_ptr<TSourceContext> context = OpenContext(server.workspace, path);
  if (!context) return nullptr;
  size_t offset = context->info->view.KernelOffsetOf(position, server.encoding);
  long c = context->CodeAt(offset);
  TSymbol symbol = SymbolAt(server.workspace, *context, c);
  std::string text = HoverText(server, symbol);
  // This check must stay ahead of the token lookup below. With no token under the cursor c is -1,
  // SymbolAt then answers kNone and the text is empty, so code[c] is never reached with a negative
  // index.
  if (text.empty()) return nullptr;
  const TOutlineToken& t = context->info->outline.tokens[context->code[c]];
  // Markdown is also the choice when ClientSupports finds no contentFormat; plain text is left for
  // a client that has the setting but does not list markdown in it.
  bool markdown = server.ClientOffersMarkdown({"textDocument", "hover", "contentFormat"}) ||
                  !server.ClientSupports({"textDocument", "hover", "contentFormat"});
  return {{"contents", server.Markup(text, markdown)},
          {"range", server.Range(context->info->view, t.offset, t.offset + t.length)}};
}

TLspRequestRegistration registration{"textDocument/hover", Hover};

}  // namespace
}  // namespace lumov
