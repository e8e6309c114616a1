// textDocument/documentSymbol (the methods and fields of a source) and
// workspace/symbol (the classes, methods and fields of the projects the
// client works in and of the kernel library whose names hold the query).
#include "app/dev/lsp_resolve.h"
#include "app/dev/lsp_server.h"
#include "platform/core/ascii_case.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"

namespace lumov {
namespace {

// The values are the SymbolKind numbers of the Language Server Protocol and go to the client as
// they are, so they must not be renumbered.
enum TSymbolKind { kClassSymbol = 5, kMethodSymbol = 6, kFieldSymbol = 8, kConstructorSymbol = 9 };

int KindOf(const TOutlineMember& m) {
  return m.kind == TOutlineMember::TKind::kConstructor ? kConstructorSymbol : kMethodSymbol;
}

// Answers in one of two shapes, chosen by what the client supports: entries with a range and a
// selectionRange, or flat ones with a location. A source that cannot be read gives an empty array,
// not an error.
TJson DocumentSymbols(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  const TClassInfo* info = server.workspace.Info(path);
  TJson result = TJson::array();
  if (!info) return result;
  bool nested = server.ClientSupports(
      {"textDocument", "documentSymbol", "hierarchicalDocumentSymbolSupport"});
  // Offsets count bytes of the kernel text, while names leave as UTF-8. The length of a name must
  // therefore be taken before its conversion, as the callers below do.
  auto add = [&](const std::string& name, int kind, const std::string& detail, size_t from,
                 size_t to, size_t nameFrom, size_t nameTo) {
    if (nested) {
      result.push_back({{"name", Cp932ToUtf8(name)},
                        {"detail", Cp932ToUtf8(detail)},
                        {"kind", kind},
                        {"range", server.Range(info->view, from, to)},
                        {"selectionRange", server.Range(info->view, nameFrom, nameTo)}});
    } else {
      result.push_back({{"name", Cp932ToUtf8(name)},
                        {"kind", kind},
                        {"location", server.Location(path, from, to)}});
    }
  };
  for (const TOutlineMember& m : info->outline.members) {
    std::string params = "(";
    for (size_t i = 0; i < m.params.size(); ++i) params += (i ? ", " : "") + m.params[i];
    // The range covers the whole member and the selectionRange only its name. The protocol wants
    // the second to lie inside the first.
    add(m.name, KindOf(m), m.kind == TOutlineMember::TKind::kNative ? "native" : params + ")",
        m.start, m.end, m.nameOffset, m.nameOffset + m.name.size());
  }
  for (const TOutlineField& f : info->outline.fields) {
    add(f.name, kFieldSymbol, "field", f.offset, f.offset + f.name.size(), f.offset,
        f.offset + f.name.size());
  }
  return result;
}

// 0: the name holds the query; 1: it holds the query's letters in order
// (drwpat finds drawPattern); -1: neither. Case is ignored.
int MatchRank(std::string_view name, const std::string& query) {
  // The query must come in lower case already, since only the name is lowered here. An empty query
  // matches every name with rank 0.
  if (query.empty()) return 0;
  std::string lower = AsciiLower(name);
  if (lower.find(query) != std::string::npos) return 0;
  // Each letter of the name uses up at most one letter of the query. For drawPattern, "dp" is used
  // up at the P and gives 1, while "pd" finds its p but no d after it and gives -1.
  size_t at = 0;
  for (char c : lower) {
    if (at < query.size() && c == query[at]) ++at;
  }
  return at == query.size() ? 1 : -1;
}

TJson WorkspaceSymbols(TLspServer& server, const TJson& params) {
  std::string query = AsciiLower(Utf8ToCp932(params.value("query", "")));
  TLspWorkspace& ws = server.workspace;
  std::vector<TClassSource> classes;
  // Copies the classes, because the project they come from ends with this call. The path serves as
  // the identity, so a source reached through several folders or open documents is listed once.
  auto addProject = [&](const std::string& sourcePath) {
    TProject project = ws.ProjectOf(sourcePath);
    for (const TClassSource& c : project.classes) {
      bool known = std::any_of(classes.begin(), classes.end(),
                               [&](const TClassSource& k) { return k.path == c.path; });
      if (!known && !c.path.empty()) classes.push_back(c);
    }
  };
  // The projects of the folders the client works in and of the folders in them.
  for (const std::string& root : ws.roots) {
    // The slash at the end matters: ProjectOf takes the folder part of its argument, so "/w/"
    // gives the project in "/w", where "/w" alone would give the one in "/".
    addProject(root + "/");
    for (const std::string& sub : ListDirectories(KernelPathFromHost(root))) {
      addProject(root + "/" + HostPathText(sub) + "/");
    }
  }
  // Open documents may lie outside those folders. Their projects are added too, and ProjectOf
  // includes an open source even if no page names it.
  for (const auto& [path, doc] : ws.documents) addProject(path);
  for (const TClassSource& c : ws.kernelClasses) classes.push_back(c);
  TJson ranked[2] = {TJson::array(), TJson::array()};
  constexpr size_t kMost = 1000;
  for (const TClassSource& c : classes) {
    const TClassInfo* info = ws.Info(c.path);
    // A class whose source cannot be read is left out altogether, its own name included.
    if (!info) continue;
    std::string container = Cp932ToUtf8(c.dotted);
    auto add = [&](const std::string& name, int kind, size_t from, size_t to, bool inClass) {
      int rank = MatchRank(name, query);
      // The rank is the index of the list, and each list has its own limit, so many loose matches
      // cannot crowd out names that hold the query.
      if (rank < 0 || ranked[rank].size() >= kMost) return;
      TJson symbol = {{"name", Cp932ToUtf8(name)},
                      {"kind", kind},
                      {"location", server.Location(c.path, from, to)}};
      if (inClass) symbol["containerName"] = container;
      ranked[rank].push_back(std::move(symbol));
    };
    // The class itself is placed at the start of its source, and it has no container name.
    add(c.name, kClassSymbol, 0, 0, false);
    for (const TOutlineMember& m : info->outline.members) {
      add(m.name, KindOf(m), m.nameOffset, m.nameOffset + m.name.size(), true);
    }
    for (const TOutlineField& f : info->outline.fields) {
      add(f.name, kFieldSymbol, f.offset, f.offset + f.name.size(), true);
    }
  }
  // Names that hold the query come before those that only hold its letters.
  TJson result = std::move(ranked[0]);
  for (TJson& symbol : ranked[1]) {
    // The limit holds for the joined list as well: with 900 names of rank 0 and 300 of rank 1, the
    // first 100 of the latter are kept.
    if (result.size() < kMost) result.push_back(std::move(symbol));
  }
  return result;
}

// Both handlers have internal linkage and are reached through these two objects.
TLspRequestRegistration documentRegistration{"textDocument/documentSymbol", DocumentSymbols};
TLspRequestRegistration workspaceRegistration{"workspace/symbol", WorkspaceSymbols};

}  // namespace
}  // namespace lumov
