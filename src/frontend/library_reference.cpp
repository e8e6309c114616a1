/*
 * Reads the kernel's resource list into class records, then turns those records into one Markdown
 * text. ReadLibraryDocs parses the list, and CollectClasses walks it recursively, reading one
 * source per class entry. The order it finds them in is the order of both the index and the class
 * sections. RenderLibraryReference writes the introduction, the index by package and a section per
 * class, passing doc lines through RenderBlocks. The two halves share only the vector of
 * TClassDoc, and a read failure is reported through the error string.
 */
#include "frontend/library_reference.h"

#include <optional>

#include "platform/core/ascii_case.h"
#include "platform/fs/host_fs.h"
#include "resources/markup/markup.h"

namespace lumov {
namespace {

// The classes of a resource list, depth first, with their dotted names.
void CollectClasses(const TSGML& list, const std::string& path, std::string_view kernelDir,
                    std::vector<TClassDoc>& out, std::string& error) {
  // A non-empty error doubles as the stop signal: a failure in a nested list ends this loop too,
  // and so every level above it.
  for (int i = 0; i < list.ChildCount() && error.empty(); ++i) {
    const TSGML& child = *list.Child(i);
    std::string name = child.GetAttr("name");
    if (child.GetTagName() == "resourcelist") {
      // Only the dotted name grows with nesting. With path "a", a list named "b" gives its classes
      // names such as "a.b.C", while src is still resolved against kernelDir itself.
      CollectClasses(child, path.empty() ? name : path + "." + name, kernelDir, out, error);
      continue;
    }
    if (child.GetTagName() != "class") continue;
    std::string file = std::string(kernelDir) + "\\" + child.GetAttr("src");
    std::optional<std::string> source = ReadTextLines(file);
    if (!source) {
      error = "cannot read " + file;
      return;
    }
    out.push_back(ReadClassDoc(*source, name, path.empty() ? name : path + "." + name));
  }
}

// Markdown escapes for prose; text between backquotes stays as it is.
std::string EscapeProse(std::string_view text) {
  std::string out;
  bool inCode = false;
  for (char c : text) {
    // The state flips before the test, so a_b outside backquotes becomes a\_b but stays a_b
    // between them. An unpaired backquote leaves the rest of the text unescaped.
    if (c == '`') inCode = !inCode;
    if (!inCode && (c == '\\' || c == '*' || c == '_' || c == '<' || c == '[' || c == ']')) {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  return out;
}

// Two leading blanks mark code; a line with a single one is still prose.
bool IsCodeLine(const std::string& line) {
  return line.size() >= 2 && line[0] == ' ' && line[1] == ' ';
}

// Doc lines as Markdown blocks: prose lines joined into paragraphs, indented
// lines as fenced code. Every line after the first gets indent.
std::string RenderBlocks(const std::vector<std::string>& lines, const std::string& indent) {
  std::string out;
  size_t i = 0;
  bool first = true;
  auto startBlock = [&]() {
    // Each block ends with its own newline, so this second one makes the empty line that separates
    // Markdown blocks. The first block gets no indent because it continues what the caller has
    // already written.
    if (!first) out += "\n" + indent;
    first = false;
  };
  while (i < lines.size()) {
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    startBlock();
    if (IsCodeLine(lines[i])) {
      out += "```lumov\n";
      // The first line is known to be code, so the loop consumes at least one line. A single empty
      // line between two code lines stays inside the fence; two in a row close it, since the first
      // is not followed by code.
      for (; i < lines.size() && (IsCodeLine(lines[i]) || lines[i].empty()); ++i) {
        // An empty line inside code belongs to it unless code ends there.
        if (lines[i].empty() && (i + 1 >= lines.size() || !IsCodeLine(lines[i + 1]))) break;
        // Only the two marker blanks are cut, so deeper indentation of the sample survives.
        out += lines[i].empty() ? "\n" : indent + lines[i].substr(2) + "\n";
      }
      out += indent + "```\n";
      continue;
    }
    std::string paragraph;
    for (; i < lines.size() && !lines[i].empty() && !IsCodeLine(lines[i]); ++i) {
      if (!paragraph.empty()) paragraph += ' ';
      paragraph += lines[i];
    }
    // Escaping runs on the joined paragraph, so a backquoted span may cross a line break in the
    // doc comment.
    out += EscapeProse(paragraph) + "\n";
  }
  return out;
}

// Must agree with the id a Markdown renderer derives from the "## " heading RenderClass writes:
// SoundEffect gives #soundeffect.
std::string Anchor(std::string_view className) {
  return "#" + AsciiLower(className);
}

std::string ShortName(std::string_view dotted) {
  size_t dot = dotted.rfind('.');
  return std::string(dot == std::string_view::npos ? dotted : dotted.substr(dot + 1));
}

// "a.b.C" gives "a.b"; a name without a dot gives the empty string.
std::string Package(const TClassDoc& c) {
  size_t dot = c.dottedName.rfind('.');
  return dot == std::string::npos ? std::string() : c.dottedName.substr(0, dot);
}

void RenderMember(const TClassDoc& c, const TMemberDoc& m, std::string& out) {
  std::string call =
      m.kind == TMemberDoc::TKind::kConstructor ? "new " + c.name + m.params : m.name + m.params;
  out += "- `" + call + "`";
  if (m.doc.empty()) {
    out += "\n";
    return;
  }
  // The two-blank indent keeps later paragraphs and code inside this list item.
  out += ": " + RenderBlocks(m.doc, "  ");
}

void RenderClass(const TClassDoc& c, const std::vector<TClassDoc>& all, std::string& out) {
  out += "## " + c.name + "\n\n`" + c.dottedName + "`";
  if (!c.superclass.empty()) {
    std::string super = ShortName(c.superclass);
    bool known = false;
    // A link is written only when the superclass has a section here; otherwise its name stays
    // plain text. Ignoring case is enough for the link to hit, because Anchor lowers the name
    // anyway.
    for (const TClassDoc& other : all) known = known || SameIgnoringAsciiCase(other.name, super);
    out += known ? ", extends [" + super + "](" + Anchor(super) + ")" : ", extends " + super;
  }
  out += "\n\n";
  if (!c.doc.empty()) out += RenderBlocks(c.doc, "") + "\n";
  bool anyConstructor = false;
  for (const TMemberDoc& m : c.members) {
    anyConstructor = anyConstructor || m.kind == TMemberDoc::TKind::kConstructor;
  }
  if (anyConstructor) {
    out += "**Constructor**\n\n";
    for (const TMemberDoc& m : c.members) {
      if (m.kind == TMemberDoc::TKind::kConstructor) RenderMember(c, m, out);
    }
    out += "\n";
  }
  if (c.members.size() > (anyConstructor ? 1u : 0u)) {
    out += "**Methods**\n\n";
    for (const TMemberDoc& m : c.members) {
      if (m.kind != TMemberDoc::TKind::kConstructor) RenderMember(c, m, out);
    }
    out += "\n";
  }
}

}  // namespace

std::vector<TClassDoc> ReadLibraryDocs(std::string_view kernelDir, std::string& error) {
  // CollectClasses stops on a non-empty error, so a message left by an earlier call would keep it
  // from reading anything.
  error.clear();
  std::string file = std::string(kernelDir) + "\\resource.lumovres";
  std::optional<std::string> text = ReadTextLines(file);
  if (!text) {
    error = "cannot read " + file;
    return {};
  }
  TMarkupCursor cursor{*text, 0};
  std::unique_ptr<TSGML> root = ScanElement(cursor);
  std::vector<TClassDoc> classes;
  if (!root) {
    error = file + " holds no resource list";
    return {};
  }
  CollectClasses(*root, "", kernelDir, classes, error);
  // The root list's own name is not part of a class's path.
  for (TClassDoc& c : classes) {
    std::string rootName = root->GetAttr("name");
    if (!rootName.empty() && c.dottedName.rfind(rootName + ".", 0) == 0) {
      c.dottedName = c.dottedName.substr(rootName.size() + 1);
    }
  }
  // Classes collected before a failure are dropped, so a caller never gets a partial list.
  if (!error.empty()) return {};
  return classes;
}

std::string RenderLibraryReference(const std::vector<TClassDoc>& classes) {
  // The class links in this fixed text are spelled out in Anchor's form, and they resolve only
  // while classes of those names are in the list.
  std::string out =
      "# The kernel library\n"
      "\n"
      "<!-- Made by `lumov-dev doc kernel docs/library.md` from the doc comments of\n"
      "     kernel/classes/: change those and run the command again. -->\n"
      "\n"
      "Every game builds on these classes. A class of a game extends one of them\n"
      "(a character extends `Char`) and calls their methods on itself or on\n"
      "objects it makes with `new`. Every class inherits the methods of `Object`.\n"
      "Most of a game is written with [Char](#char) (characters), [Sprite](#sprite)\n"
      "(drawing), [Panel](#panel) (pictures drawn once), [SoundEffect](#soundeffect),\n"
      "[BGM](#bgm) (music) and [Page](#page) (switching pages).\n"
      "The language itself, the key codes of `getkey` and the globals the player\n"
      "sets are in [language.md](language.md); page, project, picture and sound\n"
      "files are in [formats.md](formats.md).\n"
      "\n"
      "An argument that is left out arrives as null; \"missing: 12\" tells what a\n"
      "method takes in its place. A method that tells no answer answers its\n"
      "receiver (or nothing of use).\n"
      "\n";
  std::string package;
  bool firstPackage = true;
  for (const TClassDoc& c : classes) {
    // Groups runs of neighbours, not all classes of a package: a.X, a.Y, b.Z gives one entry for a
    // and one for b, but a package that comes up again later gets a second entry. The flag is
    // needed because a first class without a package would equal the initial empty string.
    if (firstPackage || Package(c) != package) {
      package = Package(c);
      out += std::string(firstPackage ? "" : "\n") + "- `" + package + "`:";
      firstPackage = false;
    } else {
      out += ",";
    }
    out += " [" + c.name + "](" + Anchor(c.name) + ")";
  }
  out += "\n\n";
  for (const TClassDoc& c : classes) RenderClass(c, classes, out);
  // Class sections end with an empty line; this trims the text to a single final newline.
  while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') {
    out.pop_back();
  }
  return out;
}

}  // namespace lumov
