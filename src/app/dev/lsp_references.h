// The places a class, method, field, local or global is named: in the
// classes of the project and, when asked, of the kernel library. A member
// is the same where its name resolves to a class of the same line of
// descent (an override is the same method); a member of a receiver whose
// class the source does not show counts when no unrelated class has a
// member of that name.
#pragma once

#include <string>
#include <vector>

#include "app/dev/lsp_resolve.h"

namespace lumov {

struct TReference {
  std::string path;
  size_t offset = 0;
  size_t length = 0;
  bool kernel = false;  // in a kernel library source
};

std::vector<TReference> FindReferences(TLspWorkspace& workspace, TSourceContext& context,
                                       const TSymbol& symbol, bool withKernel);

}  // namespace lumov
