/*
 * Works out what a name in a source stands for, from the tokens and outlines of the project's and
 * the kernel library's classes. OpenContext prepares a source by listing its tokens without the
 * comments, and the other functions step through that list by index. SymbolAt decides the kind of
 * a name from the token before it and from the scopes around it; for a name behind a dot it asks
 * ReceiverClass for the class on the left and FindMember for the member along that class's chain.
 * Classes of values are inferred from assignments and page declarations, so a null class is a
 * normal answer. The text functions at the end describe a member once it is found.
 */
#include "app/dev/lsp_resolve.h"

#include <algorithm>

#include "platform/core/ascii_case.h"

namespace lumov {
namespace {

bool Same(std::string_view a, std::string_view b) {
  return SameIgnoringAsciiCase(a, b);
}

// The class an assignment named ("this" is the class whose source assigns).
const TClassSource* AssignedClass(TLspWorkspace& workspace, const TProject& project,
                                  const TClassSource* where, const std::string& assigned) {
  // An empty name means the assignment shows no class. "this" has to be settled here, as it
  // depends on the source that holds the assignment and not on the one being looked at.
  if (assigned.empty()) return nullptr;
  if (assigned == "this") return where;
  return workspace.FindClass(project, assigned);
}

}  // namespace

// An index outside the list gives an empty rule, which equals none of the rules compared with.
// Callers rely on this to look at c - 1, c - 2 or i + 1 without checking the bounds first.
std::string_view TSourceContext::Rule(long c) const {
  if (c < 0 || static_cast<size_t>(c) >= code.size()) return {};
  return info->outline.tokens[code[c]].rule;
}

std::string_view TSourceContext::Text(long c) const {
  if (c < 0 || static_cast<size_t>(c) >= code.size()) return {};
  return info->outline.TokenText(info->view.kernel, code[c]);
}

// The end of a token is included, so a cursor just behind a name still finds it. A token at 10 of
// length 3 is found from 10 to 13, but if another token begins at 13, that one is taken. In blank
// space or before the first token the answer is -1.
long TSourceContext::CodeAt(size_t offset) const {
  long before = CodeBefore(offset + 1);
  if (before < 0) return -1;
  const TOutlineToken& t = info->outline.tokens[code[before]];
  return offset >= t.offset && offset <= t.offset + t.length ? before : -1;
}

// Gives the index of the last token that begins before the offset, or -1. With tokens at 0, 4 and
// 9, offset 9 gives index 1 and offset 0 gives -1. The binary search needs the list in order of
// offset.
long TSourceContext::CodeBefore(size_t offset) const {
  auto it = std::lower_bound(code.begin(), code.end(), offset, [this](size_t index, size_t o) {
    return info->outline.tokens[index].offset < o;
  });
  return static_cast<long>(it - code.begin()) - 1;
}

std::unique_ptr<TSourceContext> OpenContext(TLspWorkspace& workspace, const std::string& path) {
  auto context = std::make_unique<TSourceContext>();
  context->path = path;
  context->info = workspace.Info(path);
  if (!context->info) return nullptr;
  context->project = workspace.ProjectOf(path);
  context->self = workspace.ClassOfPath(context->project, path);
  const std::vector<TOutlineToken>& tokens = context->info->outline.tokens;
  // Leaving out the comments makes neighbours in the list neighbours in the code, so a comment
  // between a dot and a name does not hide the dot. The entries are indexes into the outline's
  // tokens: code[c] must be applied before a token is read.
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].rule != "COMM") context->code.push_back(i);
  }
  return context;
}

// Methods are searched from the class upwards, so the nearest override wins. Fields come only
// after the whole chain has been searched for methods: a method of an ancestor hides a field of
// the same name in the class itself. The hit points into the class's outline and holds no copy of
// it.
std::optional<TMemberHit> FindMember(TLspWorkspace& workspace, const TProject& project,
                                     const TClassSource* cls, std::string_view name,
                                     bool methodsOnly) {
  std::vector<const TClassSource*> chain = workspace.Chain(project, cls);
  for (const TClassSource* c : chain) {
    const TClassInfo* info = workspace.Info(c->path);
    if (!info) continue;
    for (const TOutlineMember& m : info->outline.members) {
      if (Same(m.name, name)) return TMemberHit{c, &m, nullptr};
    }
  }
  if (methodsOnly) return std::nullopt;
  // A field belongs to the farthest ancestor that assigns it (x of a Sprite
  // stays Sprite's, however many subclasses assign it too).
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TClassSource* c = *it;
    const TClassInfo* info = workspace.Info(c->path);
    if (!info) continue;
    for (const TOutlineField& f : info->outline.fields) {
      if (Same(f.name, name)) return TMemberHit{c, nullptr, &f};
    }
  }
  return std::nullopt;
}

// Page declarations go before assignments in the classes, and the first one that leads to a known
// class wins. declared is set even when the class is not found, so a caller can name the page
// without knowing the class; it is left untouched when no page declares the global.
const TClassSource* GlobalClass(TLspWorkspace& workspace, const TProject& project,
                                std::string_view name, const TPageGlobal** declared) {
  for (const TPageGlobal& g : project.globals) {
    if (!Same(g.name, name)) continue;
    if (declared) *declared = &g;
    if (const TClassSource* c = workspace.FindClass(project, g.className)) return c;
  }
  for (const TClassSource& c : project.classes) {
    const TClassInfo* info = workspace.Info(c.path);
    if (!info) continue;
    for (const TOutlineField& g : info->outline.globals) {
      if (Same(g.name, name)) {
        if (const TClassSource* found = AssignedClass(workspace, project, &c, g.assignedClass)) {
          return found;
        }
      }
    }
  }
  return nullptr;
}

namespace {

// How many ".field" steps a receiver is followed back (a.b.c. is three).
constexpr int kChainSteps = 16;

const TClassSource* ReceiverOf(TLspWorkspace& workspace, TSourceContext& context, long dot,
                               int steps);

}  // namespace

// dot is the index of the "." token itself, not of the name on either side.
const TClassSource* ReceiverClass(TLspWorkspace& workspace, TSourceContext& context, long dot) {
  return ReceiverOf(workspace, context, dot, kChainSteps);
}

namespace {

// Looks at the token left of the dot and tries in turn a new expression, this and super, a global,
// a field of another receiver, a local, a field of the own class and a class name. Null means that
// the source does not show the class.
const TClassSource* ReceiverOf(TLspWorkspace& workspace, TSourceContext& context, long dot,
                               int steps) {
  long c = dot - 1;
  std::string_view rule = context.Rule(c);
  std::string_view text = context.Text(c);
  const TProject& project = context.project;
  if (rule == ")") {
    // new C(...).
    int depth = 0;
    // Walks back to the bracket that matches the last one. In new C(f(1)). the depth goes 1, 2,
    // then 1 at the inner opening bracket and 0 at the outer one, where C and new stand before it.
    // For a plain call such as f(1). the result's class is not known.
    for (long i = c; i >= 0; --i) {
      if (context.Rule(i) == ")") ++depth;
      if (context.Rule(i) == "(" && --depth == 0) {
        if (context.Rule(i - 1) == "SYMBOL" && context.Rule(i - 2) == "new") {
          return workspace.FindClass(project, context.Text(i - 1));
        }
        return nullptr;
      }
    }
    return nullptr;
  }
  if (rule != "SYMBOL") return nullptr;
  if (Same(text, "this")) return context.self;
  if (Same(text, "super")) {
    std::vector<const TClassSource*> chain = workspace.Chain(project, context.self);
    // The chain begins with the class itself, so its second entry is the superclass. A class
    // without a known superclass has a chain of one.
    return chain.size() > 1 ? chain[1] : nullptr;
  }
  if (text[0] == '$') return GlobalClass(workspace, project, text);
  if (context.Rule(c - 1) == ".") {
    // a.b.: the field b of a's class.
    if (steps <= 0) return nullptr;
    // Resolves from the left: for a.b. the class of a is found first, then the field b in it. A
    // method called b gives null, as it has no assigned class.
    const TClassSource* outer = ReceiverOf(workspace, context, c - 1, steps - 1);
    if (!outer) return nullptr;
    std::optional<TMemberHit> hit = FindMember(workspace, project, outer, text);
    if (!hit || !hit->field) return nullptr;
    // The field's owner is passed, not the class of this source: a field assigned "this" in an
    // ancestor holds an object known only as that ancestor.
    return AssignedClass(workspace, project, hit->owner, hit->field->assignedClass);
  }
  const TSourceOutline& outline = context.info->outline;
  size_t offset = outline.tokens[context.code[c]].offset;
  if (const TOutlineMember* m = outline.MemberAt(offset)) {
    bool local = std::any_of(m->locals.begin(), m->locals.end(),
                             [&](const std::string& l) { return Same(l, text); }) ||
                 std::any_of(m->params.begin(), m->params.end(),
                             [&](const std::string& p) { return Same(p, text); });
    if (local) {
      // The class of "name = new C(...)" within the method.
      long first = context.CodeBefore(m->start) + 1;
      long last = context.CodeBefore(m->end);
      for (long i = first; i + 2 <= last; ++i) {
        if (context.Rule(i) == "SYMBOL" && Same(context.Text(i), text) &&
            context.Rule(i + 1) == "=" && context.Rule(i + 2) == "new") {
          return workspace.FindClass(project, context.Text(i + 3));
        }
      }
      // A parameter or local hides a field of the same name, so the search ends here even though
      // its class is unknown. Going on would give it the field's class.
      return nullptr;
    }
  }
  std::optional<TMemberHit> hit = FindMember(workspace, project, context.self, text);
  if (hit && hit->field) {
    return AssignedClass(workspace, project, hit->owner, hit->field->assignedClass);
  }
  // A class name (a constructor bears it too): that class's members.
  return workspace.FindClass(project, text);
}

}  // namespace

// The order of the tests is the rule of which meaning wins: a name behind a dot, a global, a
// declaration's own name, parameters, locals, members of the class and its ancestors, and last a
// class. c may be -1. When nothing fits, the kind stays kNone, though the name may already be
// filled in.
TSymbol SymbolAt(TLspWorkspace& workspace, TSourceContext& context, long c) {
  TSymbol symbol;
  if (context.Rule(c) != "SYMBOL") return symbol;
  std::string_view text = context.Text(c);
  symbol.name = std::string(text);
  const TProject& project = context.project;
  if (context.Rule(c - 1) == ".") {
    const TClassSource* receiver = ReceiverClass(workspace, context, c - 1);
    std::optional<TMemberHit> hit;
    if (receiver) hit = FindMember(workspace, project, receiver, text);
    if (!hit) {
      // The receiver is not known: the first class of the project, then of
      // the kernel library, that has such a member.
      for (const TClassSource& cls : project.classes) {
        if ((hit = FindMember(workspace, project, &cls, text))) break;
      }
      for (size_t i = 0; !hit && i < workspace.kernelClasses.size(); ++i) {
        // In kernel classes only methods are tried for an unknown receiver, so a field that some
        // kernel class happens to assign is not taken as the answer.
        hit = FindMember(workspace, project, &workspace.kernelClasses[i], text, true);
      }
    }
    if (hit) {
      symbol.kind = TSymbol::TKind::kMember;
      symbol.hit = *hit;
      symbol.cls = hit->owner;
    }
    return symbol;
  }
  if (text[0] == '$') {
    symbol.kind = TSymbol::TKind::kGlobal;
    symbol.globalClass = GlobalClass(workspace, project, text, &symbol.global);
    return symbol;
  }
  const TSourceOutline& outline = context.info->outline;
  size_t offset = outline.tokens[context.code[c]].offset;
  // A declaration's own name.
  for (const TOutlineMember& m : outline.members) {
    // Compared by place and not by name, so that a constructor's declaration is a member although
    // it bears the class's name, and an override's declaration belongs to this class and not to an
    // ancestor.
    if (m.nameOffset == offset) {
      symbol.kind = TSymbol::TKind::kMember;
      symbol.hit = {context.self, &m, nullptr};
      symbol.cls = context.self;
      return symbol;
    }
  }
  if (const TOutlineMember* m = outline.MemberAt(offset)) {
    for (const std::string& p : m->params) {
      if (Same(p, text)) {
        symbol.kind = TSymbol::TKind::kLocal;
        symbol.method = m;
        symbol.parameter = true;
        return symbol;
      }
    }
    for (const std::string& l : m->locals) {
      if (Same(l, text)) {
        symbol.kind = TSymbol::TKind::kLocal;
        symbol.method = m;
        return symbol;
      }
    }
  }
  // After these words the name must be a class. Without this test new C() inside C would find the
  // constructor C as a member before the class is looked up.
  bool afterClassWord = context.Rule(c - 1) == "new" || context.Rule(c - 1) == "is" ||
                        context.Rule(c - 1) == "extends";
  if (!afterClassWord) {
    if (std::optional<TMemberHit> hit = FindMember(workspace, project, context.self, text)) {
      symbol.kind = TSymbol::TKind::kMember;
      symbol.hit = *hit;
      symbol.cls = hit->owner;
      return symbol;
    }
  }
  // A class: its name, or the last part of a dotted path (classes.scr.Sprite).
  std::string name(text);
  long first = c;
  while (context.Rule(first - 1) == "." && context.Rule(first - 2) == "SYMBOL") first -= 2;
  if (first != c) {
    name.clear();
    for (long i = first; i <= c; ++i) name += context.Text(i);
  }
  if (const TClassSource* cls = workspace.FindClass(project, name)) {
    symbol.kind = TSymbol::TKind::kClass;
    symbol.cls = cls;
  }
  return symbol;
}

// The names of a native's parameters are read from the class's doc, those of other methods from
// the declaration. A native that the doc does not mention gives an empty list, the same as one
// without parameters.
std::vector<std::string> Params(TLspWorkspace& workspace, const TMemberHit& hit) {
  if (!hit.member) return {};
  if (hit.member->kind != TOutlineMember::TKind::kNative) return hit.member->params;
  const TClassInfo* info = workspace.Info(hit.owner->path);
  if (!info) return {};
  for (const TMemberDoc& m : info->doc.members) {
    if (m.name != hit.member->name) continue;
    std::vector<std::string> params;
    // Takes off the brackets: "(x, y)" becomes "x, y", which splits into "x" and " y", and the
    // second loses its leading space. "()" leaves nothing, and the loop is not entered.
    std::string inner = m.params.size() >= 2 ? m.params.substr(1, m.params.size() - 2) : "";
    size_t pos = 0;
    while (!inner.empty() && pos <= inner.size()) {
      size_t comma = inner.find(',', pos);
      if (comma == std::string::npos) comma = inner.size();
      std::string p = inner.substr(pos, comma - pos);
      while (!p.empty() && p.front() == ' ') p.erase(p.begin());
      params.push_back(p);
      pos = comma + 1;
    }
    return params;
  }
  return {};
}

// The text stays in the kernel's code page, and a caller that shows it must convert it. A native
// draw documented with "(x, y)" gives "native draw(x, y)"; a hit with neither field nor method
// gives an empty text.
std::string Signature(TLspWorkspace& workspace, const TMemberHit& hit) {
  if (hit.field) return "field " + hit.field->name;
  if (!hit.member) return {};
  const char* word = "function ";
  switch (hit.member->kind) {
    case TOutlineMember::TKind::kConstructor:
      word = "constructor ";
      break;
    case TOutlineMember::TKind::kDestructor:
      word = "destructor ";
      break;
    case TOutlineMember::TKind::kNative:
      word = "native ";
      break;
    case TOutlineMember::TKind::kFunction:
      break;
  }
  std::string text = word + hit.member->name + "(";
  std::vector<std::string> params = Params(workspace, hit);
  for (size_t i = 0; i < params.size(); ++i) text += (i ? ", " : "") + params[i];
  return text + ")";
}

// An entry for the method in the class's doc goes before the comment at its declaration, even when
// that entry has no lines. Fields have no doc here and give an empty list.
std::vector<std::string> MemberDoc(TLspWorkspace& workspace, const TMemberHit& hit) {
  if (!hit.member) return {};
  const TClassInfo* info = workspace.Info(hit.owner->path);
  if (info) {
    for (const TMemberDoc& m : info->doc.members) {
      if (m.name == hit.member->name) return m.doc;
    }
  }
  return hit.member->doc;
}

}  // namespace lumov
