// The documents the client opens, changes (whole texts or ranges) and
// closes; every change schedules a check of the document.
#include <nlohmann/json.hpp>

#include "app/dev/lsp_server.h"

namespace lumov {
namespace {

void DidOpen(TLspServer& server, const TJson& params) {
  const TJson& doc = params.at("textDocument");
  std::string path = server.PathOf(doc);
  TOpenDocument& open = server.workspace.documents[path];
  open.uri = doc.at("uri").get<std::string>();
  open.version = doc.value("version", int64_t{0});
  open.view = TTextView::FromUtf8(doc.at("text").get<std::string>());
  server.ScheduleCheck(path);
}

void DidChange(TLspServer& server, const TJson& params) {
  const TJson& doc = params.at("textDocument");
  std::string path = server.PathOf(doc);
  TOpenDocument* open = server.workspace.Document(path);
  if (!open) return;
  std::string text = open->view.utf8;
  for (const TJson& change : params.at("contentChanges")) {
    if (!change.contains("range")) {
      text = change.at("text").get<std::string>();
      continue;
    }
    // Each range is a position in the text as the changes before it left it.
    TTextView now;
    now.utf8 = text;
    now.utf8Lines = LineStarts(now.utf8);
    size_t from =
        now.Utf8OffsetOf(server.PositionParam(change["range"].at("start")), server.encoding);
    size_t to = now.Utf8OffsetOf(server.PositionParam(change["range"].at("end")), server.encoding);
    if (to < from) std::swap(from, to);
    text.replace(from, to - from, change.at("text").get<std::string>());
  }
  open->view = TTextView::FromUtf8(std::move(text));
  if (doc.contains("version") && doc["version"].is_number_integer()) {
    open->version = doc["version"].get<int64_t>();
  } else {
    ++open->version;
  }
  server.ScheduleCheck(path);
  // The other open sources of the folder may build on this one.
  std::string folder = FolderOf(path);
  for (const auto& [other, doc] : server.workspace.documents) {
    if (other != path && FolderOf(other) == folder) server.ScheduleCheck(other);
  }
}

void DidClose(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  server.workspace.documents.erase(path);
  server.ForgetChecks(path);
}

void DidSave(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  if (server.workspace.Document(path)) server.ScheduleCheck(path);
}

TLspNotificationRegistration openRegistration{"textDocument/didOpen", DidOpen};
TLspNotificationRegistration changeRegistration{"textDocument/didChange", DidChange};
TLspNotificationRegistration closeRegistration{"textDocument/didClose", DidClose};
TLspNotificationRegistration saveRegistration{"textDocument/didSave", DidSave};

}  // namespace
}  // namespace lumov
