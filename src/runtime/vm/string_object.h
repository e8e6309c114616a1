// Script strings: objects of classes.lang.String whose field _body holds a
// TfString, a byte string in code page 932.
#pragma once

#include <string>
#include <string_view>

#include "runtime/vm/host_objects.h"
#include "runtime/vm/object.h"

namespace lumov {

class TScriptClass;

class TfString : public THostObject {
 public:
  explicit TfString(std::string text);
  ~TfString() override;
  const char* TypeName() const override { return "TfString"; }

  std::string text;
};

// The class whose objects are strings (found at boot under the dotted name
// classes.lang.String). Only objects of exactly this class are strings.
void SetStringClass(TScriptClass* stringClass);
TScriptClass* StringClass();

namespace string_detail {
extern uint32_t classId;  // the string class's id; 0 (never a class's) when none
}  // namespace string_detail
inline bool IsStringObject(const TfObject* o) {
  return string_detail::classId != 0 && o->classId == string_detail::classId;
}
// The body of a string object, or nullptr when its _body holds none.
TfString* StringBodyOf(TfObject* o);
// The text of a string object; empty when its _body holds no string body.
std::string_view StringObjectText(TfObject* o);

// A new string object with count 0; the caller stores it with a counting
// write. Raises when no string class is set.
TfObject* NewString(std::string_view text);
TfObject* NewString(std::string&& text);
TfObject* NewString(const char* text);

// A string body with the text: a freed one when there is one (its handle
// renewed, so handles to its old use are stale), else a new one.
TfString* NewStringBody(std::string_view text);
TfString* NewStringBody(std::string&& text);
// Frees a body (_free_body): it is kept for NewStringBody, a few at most.
void FreeStringBody(TfString* body);
// The native _free_body(body) of the string class's destructor (a leaf
// native). New strings know it: a dead string whose destructor only calls it
// can give its body straight to the next string.
void FreeStringBodyNative(TValue* receiver, int32_t count, int32_t reserved);
// NewString, written into cell without counting (a temporary).
void MakeStringValue(std::string_view text, TValue& cell);

}  // namespace lumov
