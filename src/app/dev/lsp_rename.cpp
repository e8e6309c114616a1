// textDocument/rename: a method, field, parameter, local or global renamed
// at every place the project's classes name it. Members of the kernel
// library and classes (whose names are their files') are not renamed.
#include <cctype>

#include "app/dev/lsp_references.h"
#include "app/dev/lsp_server.h"

namespace lumov {
namespace {

// Checks a new name byte by byte. A global needs a $ and at least one more character, and other
// names may not hold a $ at all. Bytes from 0x80 up are accepted, so letters outside ASCII pass:
// x1 is a name, 1x and a lone $ are not.
bool IsName(const std::string& name, bool global) {
  static constexpr const char* kKeywords[] = {
      "while",    "break",       "if",         "is",      "in",     "else", "null",   "for", "fork",
      "function", "constructor", "destructor", "extends", "native", "new",  "return", "var"};
  if (name.empty()) return false;
  for (const char* k : kKeywords) {
    if (name == k) return false;
  }
  size_t i = 0;
  if (global) {
    if (name[0] != '$') return false;
    i = 1;
  }
  // The size test has to come first: for a lone $ the index is already 1, the end of the string.
  if (i >= name.size() || std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  for (; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (!(std::isalnum(c) || c == '_' || c >= 0x80)) return false;
  }
  return true;
}

// Changes nothing itself: it answers with the edits, grouped by document, for the client to apply.
// Each refusal is thrown before the first edit is made, so a client gets either the whole set or
// an error with a text to show.
TJson Rename(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  TLspPosition position = server.PositionParam(params.at("position"));
  std::string newName = params.at("newName").get<std::string>();
  std::unique_ptr<TSourceContext> context = OpenContext(server.workspace, path);
  if (!context) throw TLspError{kRequestFailed, "the source cannot be read"};
  size_t offset = context->info->view.KernelOffsetOf(position, server.encoding);
  TSymbol symbol = SymbolAt(server.workspace, *context, context->CodeAt(offset));
  switch (symbol.kind) {
    case TSymbol::TKind::kNone:
      throw TLspError{kRequestFailed, "there is no method, field, local or global here"};
    case TSymbol::TKind::kClass:
      throw TLspError{kRequestFailed, "a class is named after its file: rename the file"};
    case TSymbol::TKind::kMember:
      // The owner is the class that defines the member, not the one under the cursor. A method
      // that a project class merely inherits from the kernel library is therefore refused too.
      if (symbol.hit.owner->kernel) {
        throw TLspError{kRequestFailed, "a member of the kernel library cannot be renamed"};
      }
      break;
    case TSymbol::TKind::kLocal:
    case TSymbol::TKind::kGlobal:
      break;
  }
  if (!IsName(newName, symbol.kind == TSymbol::TKind::kGlobal)) {
    throw TLspError{kRequestFailed, "'" + newName + "' is not a name for this"};
  }
  TJson changes = TJson::object();
  // The false keeps kernel library sources out of the search, so they get no edits. All ranges are
  // measured in the present texts, and an edit must not be made to allow for the shift caused by
  // another.
  for (const TReference& r : FindReferences(server.workspace, *context, symbol, false)) {
    const TClassInfo* info = server.workspace.Info(r.path);
    if (!info) continue;
    std::string uri = server.UriOf(r.path);
    if (!changes.contains(uri)) changes[uri] = TJson::array();
    changes[uri].push_back(
        {{"range", server.Range(info->view, r.offset, r.offset + r.length)}, {"newText", newName}});
  }
  // A global that a page declares is renamed in the page file too.
  if (symbol.kind == TSymbol::TKind::kGlobal) {
    for (const std::string& page : context->project.pages) {
      const TClassInfo* info = server.workspace.Info(page);
      if (!info) continue;
      const std::string quoted = "\"" + symbol.name + "\"";
      for (size_t at = info->view.kernel.find(quoted); at != std::string::npos;
           at = info->view.kernel.find(quoted, at + 1)) {
        std::string uri = server.UriOf(page);
        if (!changes.contains(uri)) changes[uri] = TJson::array();
        // Only the text between the quotes is replaced. The new name carries its own $, as IsName
        // has made sure, so the old $ lies within the range.
        changes[uri].push_back({{"range", server.Range(info->view, at + 1, at + quoted.size() - 1)},
                                {"newText", newName}});
      }
    }
  }
  return {{"changes", changes}};
}

TLspRequestRegistration registration{"textDocument/rename", Rename};

}  // namespace
}  // namespace lumov
