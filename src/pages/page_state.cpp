/*
 * Holds the one page state shared by loading and construction, made on first use.
 */
#include "pages/page_state.h"

namespace lumov {

TPageState& PageState() {
  static TPageState state;
  return state;
}

}  // namespace lumov
