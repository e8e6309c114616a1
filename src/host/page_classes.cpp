/*
 * Runs one collector over two resource lists and returns the classes that name a source file, as
 * borrowed pointers.
 */
#include "host/page_classes.h"

#include "pages/project_manager.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"

namespace lumov {
namespace {

// Every class below a list, with its source file.
class TClassCollector final : public TResourceIterator {
 public:
  void Visit(TResource* resource) override {
    if (auto* cls = dynamic_cast<TRTTI*>(resource); cls && !cls->Src().empty()) {
      classes.push_back(cls);
    }
  }
  std::vector<TRTTI*> classes;
};

}  // namespace

// A list that does not exist adds nothing, so the result may be empty; a class met in both lists
// appears twice.
std::vector<TRTTI*> PageClasses() {
  TClassCollector collector;
  if (TResource* list = PrjManager().GetClassList()) list->ForEach(collector);
  if (TResource* root = RootResource()) {
    if (TResource* own = root->Lookup("usr.classes")) own->ForEach(collector);
  }
  return collector.classes;
}

}  // namespace lumov
