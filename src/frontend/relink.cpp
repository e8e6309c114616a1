/*
 * Patches compiled code so that its operands fit the current run. Relink makes the class the owner
 * of the info, then walks the symbol records and overwrites an operand at each recorded offset,
 * looked up by the record's text. Argument counts stay as written. A lookup that raises stops the
 * walk, leaving earlier operands already rewritten.
 */
#include "frontend/relink.h"

#include <cstring>

#include "frontend/compiled_info.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/function.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

[[noreturn]] void NotFound(const std::string& prefix, const std::string& text) {
  RaiseRuntimeError(CatalogueText(prefix) + text + CatalogueText(" is not found."));
}

TResource* LookupFromRoot(const std::string& text) {
  TResource* root = RootResource();
  return root ? root->Lookup(text) : nullptr;
}

TRTTI* ClassNamed(const std::string& text) {
  auto* cls = dynamic_cast<TRTTI*>(LookupFromRoot(text));
  if (!cls) NotFound("Class", text);
  return cls;
}

// Searches only the class's own method list, and the first match wins. A null class gives nullptr,
// which the callers turn into a "not found" error.
TFunction* FirstMethod(const TScriptClass* cls, const std::string& name) {
  if (!cls) return nullptr;
  int32_t symbol = FindSymbol(name);
  for (TFunction* m : cls->methods) {
    if (m->NameSymbol() == symbol) return m;
  }
  return nullptr;
}

}  // namespace

void Relink(TCompiledInfo& info, TRTTI& cls) {
  info.SetOwner(&cls);
  uint32_t* code = info.Code();
  for (const TCInfoElem& e : info.Symbols()) {
    for (uint32_t offset : e.offsets) {
      // Offsets count bytes and point at the opcode word: offset 12 is word 3. Operands start at
      // p[1], so in an Op_SCall p[1] is the argument count and p[2] the slot.
      uint32_t* p = code + offset / 4;
      switch (e.kind) {
        case Op_Push: {
          // A push without a name carries a plain value, which stays valid as written.
          if (e.text.empty()) break;
          TResource* r = LookupFromRoot(e.text);
          if (!r || !r->ValueRef()) NotFound("Value", e.text);
          TValue v = RefValue(r->ValueRef());
          std::memcpy(p + 1, &v, sizeof v);
          break;
        }
        case Op_SMemberValPtr:
          p[1] = cls.FieldIndex(e.text);
          break;
        case Op_DMemberValPtr:
          p[1] = static_cast<uint32_t>(InternSymbol(e.text));
          break;
        case Op_DCall:
          p[2] = static_cast<uint32_t>(InternSymbol(e.text));
          break;
        case Op_SCall: {
          int32_t slot = cls.MethodSlot(e.text);
          // Slot 0 is valid, so only a negative result means a missing method.
          if (slot < 0) NotFound("Method", e.text);
          p[2] = static_cast<uint32_t>(slot);
          break;
        }
        case Op_SuperCall: {
          TScriptClass* parent = cls.superclass;
          TFunction* m = nullptr;
          // These two names go to the parent's own accessors instead of the method search.
          if (parent && e.text == "constructor") {
            m = parent->Constructor();
          } else if (parent && e.text == "destructor") {
            m = parent->Destructor();
          } else {
            m = FirstMethod(parent, e.text);
          }
          if (!m) NotFound("Method super.", e.text);
          p[2] = m->Handle();
          break;
        }
        case Op_NativeCall: {
          TFunction* m = FirstMethod(&cls, e.text);
          if (!m) NotFound("native Method", e.text);
          p[2] = m->Handle();
          break;
        }
        case Op_Constructor:
          p[2] = ClassNamed(e.text)->Id();
          break;
        case Op_Is:
          p[1] = ClassNamed(e.text)->Id();
          break;
        default:
          RaiseRuntimeError("not a valid Class File");
      }
    }
  }
}

}  // namespace lumov
