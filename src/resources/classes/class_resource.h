// TRTTI: a script class as a resource of the tree — its source file, category
// and alias, on top of the runtime's class (fields, method slots, pool,
// compiled state). Initialization passes compile it through the class
// compiler that the front end installs.
#pragma once

#include <string>
#include <string_view>

#include "resources/classes/first_slot_index.h"
#include "resources/tree/resource.h"
#include "runtime/vm/native_table.h"
#include "runtime/vm/script_class.h"

namespace lumov {

class TFunction;

class TRTTI : public TResource, public TScriptClass {
 public:
  explicit TRTTI(std::string_view name);
  ~TRTTI() override;
  const char* TypeName() const override { return "TRTTI"; }

  std::string DottedName() const override;
  const std::string& Category() const { return category_; }
  void SetCategory(std::string_view c) { category_ = std::string(c); }
  bool Aliased() const { return aliased_; }

  // The class value (tag 5, the class itself), in a heap cell.
  TValue* ValueRef() override { return classValue_; }
  void InitStep(TInitContext& context) override;
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override;
  void ForgetScriptRefs() override;
  void GcMark() override;
  void GcSweep() override;

  // Lookups and method-list edits of the compiler and class files.
  TFunction* FindMethod(std::string_view name) const;
  int32_t MethodSlot(std::string_view name) const;
  // The field's index, appending the name when it is missing.
  uint32_t FieldIndex(std::string_view name);
  void AddMethod(TFunction* method);
  void DefineMethod(TFunction* method);
  void InheritMethods();
  void InheritFields();
  // Back to not compiled: fields, methods, pool and main code gone.
  void Reset();
  // Raises ClassText + ": Object still remaining" while instances live.
  void CheckDestroyable() const;

 private:
  // The first method slot of a name symbol, or -1.
  int32_t SlotOfSymbol(int32_t symbol) const;

  std::string category_;
  bool aliased_ = false;
  TValue* classValue_;
  mutable TFirstSlotIndex methodIndex_;
  TFirstSlotIndex fieldIndex_;
};

// The class a value names (a class value, tag 5), or nullptr.
TRTTI* ClassOfValue(const TValue& v);

// Compiles a class from its source text; answers 0 on success or when
// compilation was skipped, 1 on failure (the compile driver, installed by the
// front end at start-up).
using TClassCompiler = int (*)(TRTTI& cls, const std::string& source, bool report);
void SetClassCompiler(TClassCompiler compiler);

// Registers the markup tag "class".
void RegisterClassResourceKind();

// Binds a native routine to the class's native method of that name. A name
// the class does not declare shows "Class" + name + ": native function" +
// method + " is undefined." and changes nothing; a script method of that name
// is left alone. Answers whether a routine was bound.
bool BindNative(TRTTI& cls, std::string_view name, TNativeRoutine routine);
// Binds every entry of a group to the class its dotted path names (from the
// root); a class that is not there shows the same message for each entry.
void BindNatives(const TNativeGroup& group);

}  // namespace lumov
