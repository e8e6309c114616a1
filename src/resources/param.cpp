// TfParam: a named text value (project parameters).
#include "resources/markup.h"
#include "resources/resource.h"

namespace lumov {

void TfParam::SaveTo(std::vector<std::string>& lines, const std::string& indent) {
  lines.push_back(indent + "<param name=\"" + EscapeValue(Name()) + "\" value=\"" +
                  EscapeValue(value_) + "\"/>");
}

}  // namespace lumov
