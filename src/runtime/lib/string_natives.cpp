#include "runtime/lib/string_natives.h"

#include "runtime/vm/host_list.h"
#include "runtime/vm/kernel_links.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// The new string is made before the receiver cell is overwritten. That order matters because text
// may point into the string the receiver still holds.
void AnswerString(TValue* receiver, std::string_view text) {
  SetObject(*receiver, NewString(text));
}

// The count bytes of s from position start (counted from 1, at least 1),
// cut at the end of s.
std::string_view CopyBytes(std::string_view s, int64_t start, int64_t count) {
  if (start < 1) start = 1;
  // Past this test start lies inside s, so the subtraction of from below cannot wrap.
  if (count <= 0 || start > static_cast<int64_t>(s.size())) return {};
  size_t from = static_cast<size_t>(start - 1);
  return s.substr(from, static_cast<size_t>(std::min<int64_t>(count, s.size() - from)));
}

// The text of a value: a string's own text without a copy (valid until the
// string changes), anything else's text kept in scratch.
std::string_view TextOf(const TValue& v, std::string& scratch) {
  TfObject* o = ObjectOf(v);
  if (o && IsStringObject(o)) return StringObjectText(o);
  scratch = ValueToText(v);
  return scratch;
}

// Bytes 0xA0 to 0xDF are not lead bytes: code page 932 keeps its single-byte katakana in that
// range.
bool IsLeadByte(unsigned char c) {
  return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

void InitBody(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TfObject* o = ObjectOf(*receiver);
  if (!o) return;
  uint32_t cache = 0;
  int32_t index = o->Class()->LookupField(sym::kBody, cache);
  if (index < 0) return;
  // Only the low 8 bits of the argument count: 0x141 gives the byte 0x41.
  char byte = static_cast<char>(ValueToInt(*NativeArg(receiver, 1)) & 0xFF);
  auto* body = new TfString(std::string(1, byte));
  // The previous body is dropped, as the string class expects of a new body.
  o->Field(static_cast<uint32_t>(index)) = NativeValue(body->Handle());
}

void Strcat(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::string text;
  AppendValueText(text, *receiver);
  AppendValueText(text, *NativeArg(receiver, 1));
  SetObject(*receiver, NewString(std::move(text)));
}

// Takes bytes a up to but not including b, counted from 0. On "abcdefg", 2 and 5 become start 3
// and count 3, giving "cde". Without b the range runs to the end, and b at or below a gives an
// empty string.
void Substring(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::string scratch;
  std::string_view s = TextOf(*receiver, scratch);
  int64_t a = ValueToInt(*NativeArg(receiver, 1));
  int64_t b = count >= 2 ? ValueToInt(*NativeArg(receiver, 2)) : static_cast<int64_t>(s.size());
  AnswerString(receiver, CopyBytes(s, a + 1, b - a));
}

void WideSubstring(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::string scratch;
  std::string_view s = TextOf(*receiver, scratch);
  int64_t a = ValueToInt(*NativeArg(receiver, 1));
  // The byte length serves as the default end because a text never has more characters than bytes;
  // WideBytePosition stops at the end.
  int64_t b = count >= 2 ? ValueToInt(*NativeArg(receiver, 2)) : static_cast<int64_t>(s.size());
  // For the bytes 82 A0 41, characters 1 to 2 map to byte positions 2 and 3, which selects the
  // byte 41.
  int64_t pa = static_cast<int64_t>(WideBytePosition(s, a));
  int64_t pb = static_cast<int64_t>(WideBytePosition(s, b));
  AnswerString(receiver, CopyBytes(s, pa + 1, pb - pa));
}

void Length(TValue* receiver, int32_t, int32_t) {
  TfObject* o = ObjectOf(*receiver);
  size_t n;
  if (o && IsStringObject(o)) {
    // Reads the size straight from the body, without building a text; a string without a body has
    // length 0.
    TfString* body = StringBodyOf(o);
    n = body ? body->text.size() : 0;
  } else {
    n = ValueToText(*receiver).size();
  }
  SetInt(*receiver, static_cast<int32_t>(n));
}

void WideLengthNative(TValue* receiver, int32_t, int32_t) {
  std::string scratch;
  SetInt(*receiver, WideLength(TextOf(*receiver, scratch)));
}

void CharAt(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::string scratch;
  std::string_view s = TextOf(*receiver, scratch);
  int32_t i = ValueToInt(*NativeArg(receiver, 1));
  // An index outside the text writes no answer. The unsigned cast in the answer keeps byte 0x82 at
  // 130 instead of a negative number.
  if (i >= 0 && static_cast<size_t>(i) < s.size())
    SetInt(*receiver, static_cast<unsigned char>(s[i]));
}

// A positive limit caps the number of parts and the last one takes the rest: "a,b,c" with limit 2
// gives "a" and "b,c". Limit 0 drops empty parts at the end, so "a,," gives just "a"; a negative
// limit keeps them. An empty separator yields the whole text as one part.
std::vector<std::string> LiteralSplit(std::string_view sep, std::string_view s, int32_t limit) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (true) {
    size_t at = sep.empty() ? std::string_view::npos : s.find(sep, pos);
    if (at == std::string_view::npos || (limit > 0 && parts.size() + 1 >= size_t(limit))) {
      parts.emplace_back(s.substr(pos));
      break;
    }
    parts.emplace_back(s.substr(pos, at - pos));
    pos = at + sep.size();
  }
  if (limit == 0) {
    while (!parts.empty() && parts.back().empty()) parts.pop_back();
  }
  return parts;
}

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

void Split(TValue* receiver, int32_t count, int32_t) {
  std::string s = ValueToText(*receiver);
  std::string separator = ",";
  if (count >= 1 && NativeArg(receiver, 1)->tag != tvNull) {
    separator = ValueToText(*NativeArg(receiver, 1));
    if (separator.empty()) separator = ",";
  }
  std::string literal = separator;
  for (size_t i = 0; i < separator.size(); ++i) {
    if (!IsWordByte(static_cast<unsigned char>(separator[i]))) {
      separator.insert(i, "\\");
      break;
    }
  }
  int32_t limit = count >= 2 ? ValueToInt(*NativeArg(receiver, 2)) : 0;
  std::vector<std::string> parts;
  if (!s.empty()) {
    std::optional<std::vector<std::string>> split =
        KernelLinks().SplitByPattern("/" + separator + "/", s, limit);
    parts = split ? std::move(*split) : LiteralSplit(literal, s, limit);
  }
  auto* list = new TList();
  for (const std::string& part : parts) {
    TValue piece{};
    MakeStringValue(part, piece);
    list->Add(piece);  // the list's cell counts it
  }
  TValue result = NullValue();
  if (KernelLinks().WrapListInArray(list->Handle(), result)) {
    AssignValue(*receiver, &result);
  } else {
    SetNative(*receiver, list->Handle());
  }
}

}  // namespace

int32_t WideLength(std::string_view s) {
  int32_t n = 0;
  // This counts by a wider rule than IsLeadByte: the bytes B1 B2 are one character here but two
  // steps in WideBytePosition.
  for (size_t i = 0; i < s.size(); ++n) i += static_cast<unsigned char>(s[i]) >= 0x80 ? 2 : 1;
  return n;
}

size_t WideBytePosition(std::string_view s, int64_t k) {
  size_t i = 0;
  for (int64_t c = 0; c < k && i < s.size(); ++c)
    i += IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
  // A lead byte at the very end steps one past the text, so the position is cut back to the size.
  return std::min(i, s.size());
}

const TNativeGroup& StringNatives() {
  // The static initialiser makes the marking run once, on the first call, before the group is
  // handed out.
  static const bool leaves = [] {
    MarkLeafNative(FreeStringBodyNative);
    MarkLeafNative(Length);
    MarkLeafNative(WideLengthNative);
    return true;
  }();
  (void)leaves;
  static const TNativeGroup group = {
      {"classes.lang.String", "_free_body", FreeStringBodyNative},
      {"classes.lang.String", "native_init", InitBody},
      {"classes.lang.String", "native_strcat", Strcat},
      {"classes.lang.String", "native_substring", Substring},
      {"classes.lang.String", "_n_wsubstring", WideSubstring},
      {"classes.lang.String", "native_length", Length},
      {"classes.lang.String", "_n_wlength", WideLengthNative},
      {"classes.lang.String", "native_charAt", CharAt},
      {"classes.lang.String", "_n_split", Split},
  };
  return group;
}

}  // namespace lumov
