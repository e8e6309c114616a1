// Script-defined resource kinds. A markup element whose tag T names a class
// classes.customres.T becomes a TCustomResource: when it is read, a new object
// of the class found by the bare name T becomes its script object (its field
// _generator holds the resource's native value), and the element's
// <resinst type="string" name=FIELD value=TEXT/> children set string fields.
// Initialization passes ask the object's onInit (0 or 1 pending, 2 done,
// 3 failed); SaveTo writes the element under the object's class name with a
// resinst child for every string field.
//
// Also here: the natives of classes.customres.CustomResource and of
// BuiltInResource, the default script object of every resource.
#pragma once

#include <string>
#include <vector>

#include "resources/tree/resource.h"
#include "runtime/vm/native_table.h"

namespace lumov {

class TCustomResource : public TResource {
 public:
  explicit TCustomResource(std::string tag) : tag_(std::move(tag)) {}
  const char* TypeName() const override { return "TCustomResource"; }

  // The tag the resource was read from.
  const std::string& Tag() const { return tag_; }
  void InitStep(TInitContext& context) override;
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override;

 private:
  std::string tag_;
};

// The factory for tags no kind claims: a TCustomResource when the tag names a
// class classes.customres.TAG below the root, else nullptr.
std::unique_ptr<TResource> MakeCustomResource(const TSGML& element, const std::string& baseDir);
// Installs MakeCustomResource with SetCustomResourceFactory.
void InstallCustomResourceKind();

// _n_getName, _n_getURL, _n_getFullPath (registration row 11).
const TNativeGroup& CustomResourceNatives();
// _n_getSubRes, _n_getCustomRes and the four bound natives without effect
// (registration row 12).
const TNativeGroup& BuiltInResourceNatives();

}  // namespace lumov
