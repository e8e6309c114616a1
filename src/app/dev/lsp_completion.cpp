// textDocument/completion: after "." the members of the receiver's class
// (and its ancestors) when the source shows that class; inside getkey( the
// key names, which insert their codes; after new, extends and is the
// classes; elsewhere the keywords, the classes of the project and of the
// kernel library, the members of the current class and its ancestors, the
// method's parameters and locals, and the globals of the pages.
#include <cstdio>
#include <set>

#include "app/dev/lsp_resolve.h"
#include "app/dev/lsp_server.h"
#include "platform/core/ascii_case.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

// These are the CompletionItemKind numbers of the Language Server Protocol and go to the client as
// they stand, so they must not be renumbered.
enum TItemKind {
  kMethodItem = 2,
  kFieldItem = 5,
  kVariableItem = 6,
  kClassItem = 7,
  kKeywordItem = 14,
  kConstantItem = 21,
};

struct TKeyName {
  const char* name;
  int code;
  const char* key;
};

// Letters, digits, keypad digits and F1 to F12 are not in this table because Complete works out
// their codes in loops.
constexpr TKeyName kKeys[] = {
    {"LBUTTON", 1, "Left mouse button"},
    {"RBUTTON", 2, "Right mouse button"},
    {"MBUTTON", 4, "Middle mouse button"},
    {"BACKSPACE", 8, "Backspace"},
    {"TAB", 9, "Tab"},
    {"ENTER", 13, "Enter (both)"},
    {"SHIFT", 16, "Shift (either)"},
    {"CTRL", 17, "Ctrl (either)"},
    {"ALT", 18, "Alt (either)"},
    {"PAUSE", 19, "Pause"},
    {"CAPSLOCK", 20, "Caps Lock"},
    {"ESC", 27, "Escape"},
    {"SPACE", 32, "Space"},
    {"PAGEUP", 33, "Page Up"},
    {"PAGEDOWN", 34, "Page Down"},
    {"END", 35, "End"},
    {"HOME", 36, "Home"},
    {"LEFT", 37, "Left arrow"},
    {"UP", 38, "Up arrow"},
    {"RIGHT", 39, "Right arrow"},
    {"DOWN", 40, "Down arrow"},
    {"PRINTSCREEN", 44, "Print Screen"},
    {"INSERT", 45, "Insert"},
    {"DELETE", 46, "Delete"},
    {"MULTIPLY", 106, "Keypad *"},
    {"ADD", 107, "Keypad +"},
    {"SUBTRACT", 109, "Keypad -"},
    {"DECIMAL", 110, "Keypad ."},
    {"DIVIDE", 111, "Keypad /"},
    {"NUMLOCK", 144, "Num Lock"},
    {"SCROLLLOCK", 145, "Scroll Lock"},
    {"LSHIFT", 160, "Left Shift"},
    {"RSHIFT", 161, "Right Shift"},
    {"LCTRL", 162, "Left Ctrl"},
    {"RCTRL", 163, "Right Ctrl"},
    {"LALT", 164, "Left Alt"},
    {"RALT", 165, "Right Alt"},
};

constexpr const char* kKeywords[] = {
    "while",       "break",      "if",      "is",     "in",  "else",   "null", "for",  "function",
    "constructor", "destructor", "extends", "native", "new", "return", "var",  "this", "super"};

// Collects the answer to one request. The order of the Add calls matters twice: it decides how the
// list is sorted and which of two items with the same name survives.
class TItems {
 public:
  explicit TItems(bool markdown) : markdown_(markdown) {}

  void Add(std::string label, int kind, std::string detail, const std::vector<std::string>& doc,
           std::string insert = {}) {
    // The first item of a name wins, ignoring ASCII case: once a local Count is in, a method count
    // is dropped without a message.
    if (!seen_.insert(AsciiLower(label)).second) return;
    // Items keep the order they are added in: the nearest first (locals,
    // the class's own members, then inherited ones, classes, globals).
    char order[16];
    // Clients compare sortText as text, so the index is padded with zeros: 00002 sorts before
    // 00010, where a plain 10 would come before 2.
    std::snprintf(order, sizeof order, "%05zu", items_.size());
    TJson item = {{"label", label}, {"kind", kind}, {"sortText", order}};
    if (!detail.empty()) item["detail"] = detail;
    if (!doc.empty()) {
      std::string text;
      for (const std::string& line : doc) text += line + "\n";
      if (markdown_) {
        item["documentation"] = {{"kind", "markdown"}, {"value", text}};
      } else {
        item["documentation"] = text;
      }
    }
    // Here the inserted text differs from the name shown, so filterText keeps matching on the
    // name: typing ENT finds ENTER, which inserts 13.
    if (!insert.empty()) {
      item["insertText"] = insert;
      item["filterText"] = label;
    }
    items_.push_back(std::move(item));
  }
  // Moves the items out, so call it once, as the last step. With isIncomplete false the client may
  // narrow the list itself while the user types on.
  TJson Take() { return {{"isIncomplete", false}, {"items", std::move(items_)}}; }

 private:
  bool markdown_;
  std::set<std::string> seen_;
  TJson items_ = TJson::array();
};

// Doc lines come from the sources in code page 932, while the JSON sent to the client must be
// UTF-8.
std::vector<std::string> Utf8Lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(Cp932ToUtf8(l));
  return out;
}

// True for _step and for Native_Draw: a leading underscore, or the prefix native_ in either case.
// An empty name is not private.
bool IsPrivateName(std::string_view name) {
  return (!name.empty() && name[0] == '_') ||
         (name.size() >= 7 && SameIgnoringAsciiCase(name.substr(0, 7), "native_"));
}

// Adds members class by class in the order Chain gives them. Since TItems keeps the first item of
// a name, an overridden method shows the signature and owner of the class met first. A class
// without info is skipped, and the walk goes on with the next.
void AddMembers(TLspServer& server, TSourceContext& context, const TClassSource* cls,
                TItems& items) {
  TLspWorkspace& ws = server.workspace;
  for (const TClassSource* c : ws.Chain(context.project, cls)) {
    const TClassInfo* info = ws.Info(c->path);
    if (!info) continue;
    std::string owner = Cp932ToUtf8(c->dotted);
    for (const TOutlineMember& m : info->outline.members) {
      // Constructors are called through new and super(...), not by name.
      if (m.kind == TOutlineMember::TKind::kDestructor ||
          m.kind == TOutlineMember::TKind::kConstructor) {
        continue;
      }
      // Private methods are offered only for the class being edited. The test compares pointers,
      // so it relies on Chain and context.self pointing at the same class object.
      if (c != context.self && IsPrivateName(m.name)) continue;
      TMemberHit hit{c, &m, nullptr};
      items.Add(Cp932ToUtf8(m.name), kMethodItem, Cp932ToUtf8(Signature(ws, hit)) + " — " + owner,
                Utf8Lines(MemberDoc(ws, hit)));
    }
    for (const TOutlineField& f : info->outline.fields) {
      items.Add(Cp932ToUtf8(f.name), kFieldItem, "field of " + owner, {});
    }
  }
}

void AddClasses(TLspServer& server, TSourceContext& context, TItems& items) {
  TLspWorkspace& ws = server.workspace;
  // Project classes go first, so one that shares its name with a kernel class is the one listed. A
  // class whose info is not available is still offered, just without documentation.
  for (const TClassSource& c : context.project.classes) {
    const TClassInfo* info = ws.Info(c.path);
    items.Add(Cp932ToUtf8(c.name), kClassItem, "class of the project",
              info ? Utf8Lines(info->doc.doc) : std::vector<std::string>{});
  }
  for (const TClassSource& c : ws.kernelClasses) {
    const TClassInfo* info = ws.Info(c.path);
    items.Add(Cp932ToUtf8(c.name), kClassItem, Cp932ToUtf8(c.dotted),
              info ? Utf8Lines(info->doc.doc) : std::vector<std::string>{});
  }
}

void AddGlobals(TLspServer& server, TSourceContext& context, TItems& items) {
  TLspWorkspace& ws = server.workspace;
  // Page globals go before those found in class sources, so a name present in both keeps the
  // detail that tells which page it belongs to.
  for (const TPageGlobal& g : context.project.globals) {
    std::string detail = g.className.empty()
                             ? "global of " + BaseName(g.page) + ".cmml"
                             : Cp932ToUtf8(g.className) + " made by " + BaseName(g.page) + ".cmml";
    items.Add(Cp932ToUtf8(g.name), kVariableItem, detail, {});
  }
  for (const TClassSource& c : context.project.classes) {
    const TClassInfo* info = ws.Info(c.path);
    if (!info) continue;
    for (const TOutlineField& g : info->outline.globals) {
      items.Add(Cp932ToUtf8(g.name), kVariableItem, "global", {});
    }
  }
}

bool InCommentOrString(const TSourceContext& context, size_t offset) {
  const TSourceOutline& outline = context.info->outline;
  long i = outline.TokenBefore(offset);
  if (i < 0) return false;
  const TOutlineToken& t = outline.tokens[static_cast<size_t>(i)];
  size_t end = t.offset + t.length;
  // At the end of a string the cursor is already past the closing quote, so only positions before
  // the end count as inside.
  if (t.rule == "STRING") return offset < end;
  if (t.rule != "COMM") return false;
  std::string_view text = context.info->view.kernel;
  bool line = text.substr(t.offset, 2) == "//";
  // A line comment still holds the cursor at its very end, since the next character typed would
  // extend it. For a comment covering offsets 10 to 14, offset 15 is inside if it starts with //
  // and outside if it is a block comment.
  return offset < end || (line && offset == end);
}

// Looks at the code tokens before the cursor and tries the special places in turn; each one
// returns its own list, and only what is left reaches the general list at the end. Places where
// nothing fits answer with an empty list, not an error.
TJson Complete(TLspServer& server, const TJson& params) {
  std::string path = server.PathOf(params.at("textDocument"));
  TLspPosition position = server.PositionParam(params.at("position"));
  std::unique_ptr<TSourceContext> context = OpenContext(server.workspace, path);
  TItems items(server.ClientOffersMarkdown(
      {"textDocument", "completion", "completionItem", "documentationFormat"}));
  if (!context) return items.Take();
  size_t offset = context->info->view.KernelOffsetOf(position, server.encoding);
  if (InCommentOrString(*context, offset)) return items.Take();
  long c = context->CodeBefore(offset);
  // c is the last code token before the cursor, and before is the one that decides the context,
  // skipping a word still being typed. In "a.fo" with the cursor at the end, c is fo and before is
  // the dot; in "a." both are the dot. Numbers count as words so that a digit begun after getkey(
  // still gets the key list.
  long before = c;
  if (c >= 0) {
    const TOutlineToken& t = context->info->outline.tokens[context->code[c]];
    bool word = context->Rule(c) == "SYMBOL" || context->Rule(c) == "NUM";
    if (word && t.offset + t.length == offset) before = c - 1;
  }
  TLspWorkspace& ws = server.workspace;
  if (context->Rule(before) == ".") {
    if (const TClassSource* cls = ReceiverClass(ws, *context, before)) {
      AddMembers(server, *context, cls, items);
    }
    // Returns even when the receiver's class is unknown: keywords and classes would be wrong after
    // a dot.
    return items.Take();
  }
  if (context->Rule(before) == "(" && SameIgnoringAsciiCase(context->Text(before - 1), "getkey")) {
    for (const TKeyName& k : kKeys) {
      items.Add(k.name, kConstantItem, std::to_string(k.code) + ": " + k.key, {},
                std::to_string(k.code));
    }
    // to_string takes the char as an integer, so 'A' yields the code 65, which is what gets
    // inserted.
    for (char ch = 'A'; ch <= 'Z'; ++ch) {
      items.Add(std::string(1, ch), kConstantItem,
                std::to_string(ch) + ": the key " + std::string(1, ch), {}, std::to_string(ch));
    }
    // For 5 this gives 53 for the top row and 101 for NUMPAD5.
    for (int d = 0; d <= 9; ++d) {
      items.Add(std::to_string(d), kConstantItem,
                std::to_string(48 + d) + ": " + std::to_string(d) + " (top row)", {},
                std::to_string(48 + d));
      items.Add("NUMPAD" + std::to_string(d), kConstantItem,
                std::to_string(96 + d) + ": keypad " + std::to_string(d), {},
                std::to_string(96 + d));
    }
    for (int f = 1; f <= 12; ++f) {
      items.Add("F" + std::to_string(f), kConstantItem,
                std::to_string(111 + f) + ": F" + std::to_string(f), {}, std::to_string(111 + f));
    }
    return items.Take();
  }
  std::string trigger = params.contains("context") && params["context"].is_object()
                            ? params["context"].value("triggerCharacter", "")
                            : "";
  // A typed parenthesis asks for completion only for the sake of getkey(, handled above. A request
  // made by hand after another parenthesis has no such trigger and goes on.
  if (trigger == "(") return items.Take();
  std::string_view rule = context->Rule(before);
  // A name being declared (a method, a native, a local, a parameter):
  // nothing to offer.
  if (rule == "function" || rule == "constructor" || rule == "destructor" || rule == "native" ||
      rule == "var") {
    return items.Take();
  }
  if (rule == "," || rule == "(") {
    // Walks back over names and commas to what opened the list. In "function f(a, b" it stops at
    // the parenthesis with f and function before it, so b is a new parameter; in "var x, y" it
    // stops at var. In a call such as "f(a, b" no declaring word precedes f, and completion goes
    // on.
    long k = before;
    while (context->Rule(k) == "," || context->Rule(k) == "SYMBOL") --k;
    std::string_view opener = context->Rule(k);
    std::string_view declarer = context->Rule(k - 2);
    if (opener == "var" ||
        (opener == "(" && context->Rule(k - 1) == "SYMBOL" &&
         (declarer == "function" || declarer == "constructor" || declarer == "destructor"))) {
      return items.Take();
    }
  }
  if (rule == "new" || rule == "extends" || rule == "is") {
    AddClasses(server, *context, items);
    return items.Take();
  }
  // before differs from c only while a word is being typed, so this holds for "$sc" but not once a
  // blank follows it.
  bool global = c >= 0 && before != c && context->Text(c).substr(0, 1) == "$";
  if (trigger == "$" || global) {
    AddGlobals(server, *context, items);
    return items.Take();
  }
  // From here on the order is the ranking. Parameters and locals come first and hide members,
  // classes or globals of the same name; outside a method there are none to add.
  if (const TOutlineMember* m = context->info->outline.MemberAt(offset)) {
    for (const std::string& p : m->params)
      items.Add(Cp932ToUtf8(p), kVariableItem, "parameter", {});
    for (const std::string& l : m->locals) items.Add(Cp932ToUtf8(l), kVariableItem, "local", {});
  }
  AddMembers(server, *context, context->self, items);
  AddClasses(server, *context, items);
  AddGlobals(server, *context, items);
  for (const char* k : kKeywords) items.Add(k, kKeywordItem, "keyword", {});
  return items.Take();
}

TLspRequestRegistration registration{"textDocument/completion", Complete};

}  // namespace
}  // namespace lumov
