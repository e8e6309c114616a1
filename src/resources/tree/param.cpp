// TfParam: a named text value (project parameters).
#include "resources/markup/markup.h"
#include "resources/tree/resource.h"

namespace lumov {

void TfParam::SaveTo(std::vector<std::string>& lines, const std::string& indent) {
  lines.push_back(indent + "<param name=\"" + EscapeValue(Name()) + "\" value=\"" +
                  EscapeValue(value_) + "\"/>");
}

}  // namespace lumov
