// Small script classes built by hand for runtime tests (the compiler is not
// involved): a class with named fields, and the string class.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "runtime/vm/code_builder.h"
#include "runtime/vm/function.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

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

  // A script method with the given code (Op_Halt appended) and local count;
  // with replaceSlot >= 0 it takes that slot (an override).
  template <class F = TNormalFunction>
  F* AddCode(const char* name, TCodeBuilder code, int locals = 0, int replaceSlot = -1) {
    code.Op(Op_Halt);
    F* f = new F(this, InternSymbol(name));
    f->holders++;
    for (int i = 0; i < locals; ++i) f->locals.push_back("l" + std::to_string(i));
    f->code = std::make_unique<TCodeBlock>(code.Take());
    if (replaceSlot >= 0) {
      TFunction* old = methods[static_cast<size_t>(replaceSlot)];
      if (--old->holders == 0) delete old;
      methods[static_cast<size_t>(replaceSlot)] = f;
    } else {
      methods.push_back(f);
    }
    return f;
  }

  TNativeFunction* AddNative(const char* name, TNativeRoutine routine) {
    auto* f = AddMethod<TNativeFunction>(InternSymbol(name));
    f->routine = routine;
    return f;
  }

  // Takes the parent's fields and method slots, as inheritance does.
  void InheritFrom(TTestClass& parent) {
    superclass = &parent;
    fields.insert(fields.begin(), parent.fields.begin(), parent.fields.end());
    for (TFunction* m : parent.methods) {
      m->holders++;
      methods.push_back(m);
    }
  }

  void SetMain(TCodeBuilder code) {
    code.Op(Op_Halt);
    mainCode = std::make_unique<TCodeBlock>(code.Take());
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
