// Parsing Perl-style pattern texts: delimiters, flags, replacements.
#include <cctype>
#include <cstdio>

#include "platform/regex/regex_program.h"
#include "platform/regex/regexp.h"

namespace lumov::regex_detail {
namespace {

// Any delimiter that is not an opening bracket closes itself; ScanPart does not nest when both are
// equal.
char ClosingFor(char open) {
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return open;
  }
}

// A backslash is refused because ScanPart reads it as an escape and could not recognize it as the
// closing delimiter.
bool IsDelimiter(unsigned char c) {
  return c > 32 && c < 127 && !std::isalnum(c) && c != '\\' && c != '_';
}

// Scans from pos up to the unescaped closing delimiter; answers the text
// between and leaves pos just past the delimiter. Bracket delimiters nest.
std::string ScanPart(std::string_view text, size_t& pos, char open, char close,
                     std::string_view original) {
  std::string part;
  // Counts brackets opened inside the part: in {a{2}b} the inner pair takes it to 1 and back to 0,
  // so the part is a{2}b.
  int depth = 0;
  while (pos < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    // An escaped character keeps its backslash and never counts as a delimiter; BodyForEngine or
    // ParseReplacement resolves the escape later. With a double-byte character the step is three
    // bytes.
    if (c == '\\' && pos + 1 < text.size()) {
      part.push_back(text[pos]);
      part.push_back(text[pos + 1]);
      if (IsLeadByte(static_cast<unsigned char>(text[pos + 1])) && pos + 2 < text.size()) {
        part.push_back(text[pos + 2]);
        ++pos;
      }
      pos += 2;
      continue;
    }
    // Copied whole, because a trail byte may equal a backslash or a bracket: in 0x83 0x5C the
    // second byte is no escape.
    if (IsLeadByte(c) && pos + 1 < text.size()) {
      part.append(text.substr(pos, 2));
      pos += 2;
      continue;
    }
    if (open != close && c == static_cast<unsigned char>(open)) {
      ++depth;
    } else if (c == static_cast<unsigned char>(close)) {
      if (depth == 0) {
        ++pos;
        return part;
      }
      --depth;
    }
    part.push_back(static_cast<char>(c));
    ++pos;
  }
  throw ERegexError("regular expression without its closing delimiter: " + std::string(original));
}

}  // namespace

// Each scan starts where the last one stopped, and what remains is the flags. In s/a/b/g the body
// scan stops at offset 4, just past the middle delimiter, which therefore also opens the
// replacement; the second scan stops at 6, leaving g.
TPerlText ParsePerlText(std::string_view text) {
  TPerlText out;
  size_t pos = 0;
  if (text.size() >= 2 && (text[0] == 's' || text[0] == 'm') &&
      IsDelimiter(static_cast<unsigned char>(text[1]))) {
    out.substitution = text[0] == 's';
    pos = 1;
  }
  if (pos >= text.size() || !IsDelimiter(static_cast<unsigned char>(text[pos]))) {
    throw ERegexError("regular expression without delimiters: " + std::string(text));
  }
  char open = text[pos++];
  char close = ClosingFor(open);
  out.closing = close;
  out.body = ScanPart(text, pos, open, close, text);
  if (out.substitution) {
    if (open != close) {
      // s{re}{rep}: the replacement has its own pair of brackets.
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
      if (pos >= text.size() || !IsDelimiter(static_cast<unsigned char>(text[pos]))) {
        throw ERegexError("substitution without its replacement: " + std::string(text));
      }
      // The second pair may differ from the first, as in s{a}/b/, and closing then records the
      // later one.
      open = text[pos++];
      close = ClosingFor(open);
      out.closing = close;
    }
    out.replacement = ScanPart(text, pos, open, close, text);
  }
  out.flags = std::string(text.substr(pos));
  // The flags k and o are accepted here but change nothing in Compile.
  for (char f : out.flags) {
    if (std::string_view("imsxgko").find(f) == std::string_view::npos) {
      throw ERegexError(std::string("unknown regular expression flag '") + f + "' in " +
                        std::string(text));
    }
  }
  return out;
}

std::string BodyForEngine(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  char hex[8];
  for (size_t i = 0; i < body.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c == '\\' && i + 1 < body.size() && IsLeadByte(static_cast<unsigned char>(body[i + 1]))) {
      continue;  // an escaped double-byte character is just that character
    }
    if (IsLeadByte(c) && i + 1 < body.size()) {
      // Each byte gets an escape of its own: 0x83 0x5C is written as \x83\x5C.
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(body[i + 1]));
      out += hex;
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < body.size()) {
      out.push_back(body[i]);
      out.push_back(body[++i]);
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// The text a$1-${2} gives literal a, group 1, literal - and group 2. Numbers are not checked
// against the pattern here; Substitute adds nothing for a group the pattern lacks.
std::vector<TReplacementPart> ParseReplacement(std::string_view text) {
  std::vector<TReplacementPart> parts;
  std::string literal;
  auto flush = [&] {
    if (!literal.empty()) {
      parts.push_back({-1, literal});
      literal.clear();
    }
  };
  auto addGroup = [&](int group) {
    flush();
    parts.push_back({group, {}});
  };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      literal.append(text.substr(i, 2));
      ++i;
    } else if (c == '\\' && i + 1 < text.size()) {
      char n = text[++i];
      switch (n) {
        case 'n':
          literal.push_back('\n');
          break;
        case 'r':
          literal.push_back('\r');
          break;
        case 't':
          literal.push_back('\t');
          break;
        default:
          // Only one digit is read: \12 is group 1 followed by a literal 2.
          if (n >= '1' && n <= '9') {
            addGroup(n - '0');
          } else {
            // \<delimiter>, \\, \$ and the rest stand for themselves
            literal.push_back(n);
          }
      }
    } else if (c == '$' && i + 1 < text.size()) {
      char n = text[i + 1];
      if (n == '&') {
        addGroup(0);
        ++i;
      } else if (n >= '0' && n <= '9') {
        int group = n - '0';
        ++i;
        // At most two digits are read, so $123 is group 12 followed by a literal 3.
        if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
          group = group * 10 + (text[++i] - '0');
        }
        addGroup(group);
      } else if (n == '{') {
        size_t close = text.find('}', i + 2);
        std::string_view digits = close == std::string_view::npos
                                      ? std::string_view()
                                      : text.substr(i + 2, close - i - 2);
        // Four digits at most keep std::stoi within the range of int. When the test fails, only
        // the $ becomes literal and the loop goes on from the brace, so ${name} stays as written.
        bool allDigits = !digits.empty() && digits.size() <= 4;
        for (char d : digits) allDigits = allDigits && d >= '0' && d <= '9';
        if (!allDigits) {
          literal.push_back('$');
        } else {
          addGroup(std::stoi(std::string(digits)));
          i = close;
        }
      } else {
        // Only the $ is consumed, so in $$1 the second one still starts a reference to group 1.
        literal.push_back('$');
      }
    } else {
      literal.push_back(static_cast<char>(c));
    }
  }
  flush();
  return parts;
}

}  // namespace lumov::regex_detail
