/*
 * Locates the last accepted token by its start address in the source, then judges it together with
 * its successor. The test for var comes first, so it wins over the line test; when neither
 * applies, the hint is empty.
 */
#include "frontend/syntax_hints.h"

#include <algorithm>

#include "frontend/lexer.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/name_hints.h"

namespace lumov {
namespace {

int32_t LineOf(std::string_view source, size_t offset) {
  offset = std::min(offset, source.size());
  return 1 + static_cast<int32_t>(std::count(source.begin(), source.begin() + offset, '\n'));
}

}  // namespace

std::string SyntaxHint(const TLexList& tokens) {
  if (!ReadableTexts() || !tokens.LastAccepted()) return {};
  size_t last = tokens.Count();
  for (size_t i = 0; i < tokens.Count(); ++i) {
    if (tokens.Item(i).Start() == tokens.LastAccepted()) {
      last = i;
      break;
    }
  }
  // Covers two cases: the accepted token was not found, leaving last at Count(), or it is the
  // final token and has no successor.
  if (last + 1 >= tokens.Count()) return {};
  const TLexElem& fitted = tokens.Item(last);
  const TLexElem& next = tokens.Item(last + 1);
  if (next.Text() == "var") {
    return NoteLine(CatalogueText(
        "locals are declared with var at the start of a method body, before its first "
        "statement"));
  }
  std::string_view source = tokens.Source();
  int32_t line = LineOf(source, fitted.Offset());
  // No ";" is due after these three, so a line break behind them proves nothing.
  bool ends = fitted.Text() == ";" || fitted.Text() == "{" || fitted.Text() == "}";
  if (!ends && LineOf(source, next.Offset()) > line) {
    return NoteLine(CatalogueText("a statement ends with ';': is one missing at the end of line ") +
                    std::to_string(line) + CatalogueText("?"));
  }
  return {};
}

}  // namespace lumov
