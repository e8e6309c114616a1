// Small script classes built by hand for runtime tests (the compiler is not
// involved): a class with named fields, and the string class.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "runtime/function.h"
#include "runtime/host_objects.h"
#include "runtime/script_class.h"
#include "runtime/string_object.h"
#include "runtime/symbols.h"

namespace lumov::testing {

class TTestClass : public THostObject, public TScriptClass {
 public:
  TTestClass(const std::string& name, std::initializer_list<const char*> fieldNames)
      : THostObject(THostKind::kClass), TScriptClass(name) {
    SetClassHandle(Handle());
    for (const char* f : fieldNames) fields.push_back({InternSymbol(f), 0});
    compiled = true;
  }
  ~TTestClass() override {
    for (TFunction* m : methods) {
      if (--m->holders == 0) delete m;
    }
  }
  const char* TypeName() const override { return "TRTTI"; }

  template <class F, class... Args>
  F* AddMethod(Args&&... args) {
    F* f = new F(this, std::forward<Args>(args)...);
    f->holders++;
    methods.push_back(f);
    return f;
  }
};

// Installs a string class for the lifetime of the object.
class TStringClassScope {
 public:
  TStringClassScope() : cls_("String", {"_body"}) { SetStringClass(&cls_); }
  ~TStringClassScope() { SetStringClass(nullptr); }
  TTestClass& Class() { return cls_; }

 private:
  TTestClass cls_;
};

}  // namespace lumov::testing
