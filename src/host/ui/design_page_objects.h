// The page being edited as the editor reaches it: the generators of
// `usr.gen` and the objects their globals hold, their fields by name, and
// the few snippets that pass an object to script code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/vm/value.h"

namespace lumov {

class TGenerator;
class TResource;
class TResourceList;
struct TfObject;

namespace page_objects {

// The resource at a dotted path from the root (nullptr: none).
TResource* AtRoot(std::string_view path);
// usr.gen, the generators placed on the page.
TResourceList* GenList();
// The cell of a $ global that exists (asking never makes one).
TValue* ExistingGlobal(const std::string& name);
// The cell of a $ global, made when missing.
TValue* GlobalCellOf(const std::string& name);
// The object a global holds (nullptr: none).
TfObject* ObjectNamed(const std::string& name);
// The cell of an object's field by name (nullptr: no such field).
TValue* FieldCell(TfObject* object, std::string_view field);
// Hands an object to a snippet as $_designObject (nullptr clears it).
void PassObject(TfObject* object);
// The object's place in $chars, -1 when it is not there.
int32_t CharIndex(TfObject* object);
// The generator's line as the page file would hold it (the object stores
// its state first).
std::string GeneratorLine(TGenerator& gen);
// Puts the item at the index of the list.
void InsertAt(TResourceList& list, int index, std::unique_ptr<TResource> item);
// The generator of a name below usr.gen (nested lists included).
TGenerator* FindPageGenerator(const std::string& name);
// The place (fields x and y) of the object a global holds; false when it
// has none.
bool CharacterPlace(const std::string& name, int32_t& x, int32_t& y);
void SetCharacterPlace(const std::string& name, int32_t x, int32_t y);
// Makes the object of a generator just added to usr.gen, as the page's
// construction program does in design mode; false when it could not.
bool MakeObject(TGenerator& gen);

}  // namespace page_objects
}  // namespace lumov
