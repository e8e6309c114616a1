// textDocument/formatting: the whole source laid out in the style of the
// kernel library (see frontend/source_format.h), as one edit; no edit when
// it is laid out so already, or when it holds characters the kernel's code
// page lacks (they would not come back).
#include "app/dev/lsp_server.h"
#include "frontend/source_format.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

TJson Format(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  const TClassInfo* info = server.workspace.Info(path);
  TJson edits = TJson::array();
  if (!info || !info->view.problems.empty()) return edits;
  const TTextView& view = info->view;
  std::string kernel = view.byteOrderMark ? view.kernel.substr(1) : view.kernel;
  std::string formatted = FormatClassSource(kernel);
  if (formatted == kernel) return edits;
  std::string text = (view.byteOrderMark ? "\xEF\xBB\xBF" : "") + Cp932ToUtf8(formatted);
  if (text == view.utf8) return edits;
  edits.push_back({{"range", server.Range(view, 0, view.kernel.size())}, {"newText", text}});
  return edits;
}

TLspRequestRegistration registration{"textDocument/formatting", Format};

}  // namespace
}  // namespace lumov
