/*
 * Reaches the page under edit in two ways: through the resource tree and through evaluated script.
 * Lookups run from a path or name to a value cell, from the cell to its object and from the object
 * to a field's cell, and a missing link comes out as nullptr or false. Script gets at an object
 * through $_designObject, which has to be set before the snippet runs. MakeObject joins the two
 * ways, turning a generator already in the tree into a live object.
 */
#include "host/ui/design_page_objects.h"

#include "frontend/snippet_eval.h"
#include "pages/generator.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov::page_objects {

TResource* AtRoot(std::string_view path) {
  TResource* root = RootResource();
  return root ? root->Lookup(path) : nullptr;
}

TResourceList* GenList() {
  return dynamic_cast<TResourceList*>(AtRoot("usr.gen"));
}

// The cell of a global that exists (no global is made by asking).
TValue* ExistingGlobal(const std::string& name) {
  TResource* root = RootResource();
  if (!root) return nullptr;
  // The values of $ globals live in usrglobal; asking the root would make
  // a missing one.
  TResource* list = root->FindChild("usrglobal");
  TResource* global = list ? list->FindChild(name) : nullptr;
  return global ? global->ValueRef() : nullptr;
}

TValue* GlobalCellOf(const std::string& name) {
  TResource* found = AtRoot(name);
  return found ? found->ValueRef() : nullptr;
}

TfObject* ObjectNamed(const std::string& name) {
  TValue* cell = ExistingGlobal(name);
  return cell ? ObjectOf(*cell) : nullptr;
}

TValue* FieldCell(TfObject* object, std::string_view field) {
  if (!object) return nullptr;
  int32_t symbol = FindSymbol(field);
  TScriptClass* cls = object->Class();
  if (symbol < 0 || !cls) return nullptr;
  uint32_t cache = 0;
  int32_t index = cls->LookupField(symbol, cache);
  // A negative index means the class has no such field, so it is tested before the cast to
  // unsigned.
  return index < 0 ? nullptr : &object->Field(static_cast<uint32_t>(index));
}

// Hands an object to a snippet as $_designObject.
void PassObject(TfObject* object) {
  if (TValue* cell = GlobalCellOf("$_designObject")) {
    if (object) {
      SetObject(*cell, object);
    } else {
      SetNull(*cell);
    }
  }
}

// Also -1 when the snippet yields no value. The object stays in $_designObject afterwards.
int32_t CharIndex(TfObject* object) {
  PassObject(object);
  TValue* cell = ValueOf("$chars.lightIndexOf($_designObject)");
  return cell ? ValueToInt(*cell) : -1;
}

// The generator's line as the page file would hold it (the object stores
// its state first).
std::string GeneratorLine(TGenerator& gen) {
  std::vector<std::string> lines;
  gen.SaveTo(lines, "");
  return lines.empty() ? std::string() : lines.front();
}

// Detaches all from index on, appends the item, then appends the rest in their old order: X at 1
// in A B C gives A X B C. An index at or past the count appends; a negative one is not allowed, as
// the loop ends when the count has come down to index.
void InsertAt(TResourceList& list, int index, std::unique_ptr<TResource> item) {
  std::vector<std::unique_ptr<TResource>> after;
  while (list.Count() > index) after.push_back(list.Detach(list.Item(index)));
  list.Add(std::move(item));
  for (auto& rest : after) list.Add(std::move(rest));
}

TGenerator* FindPageGenerator(const std::string& name) {
  class TFinder : public TResourceIterator {
   public:
    explicit TFinder(const std::string& n) : key(PathKey(n)) {}
    void Visit(TResource* r) override {
      if (!found && PathKey(r->Name()) == key) found = dynamic_cast<TGenerator*>(r);
    }
    std::string key;
    TGenerator* found = nullptr;
  };
  TResourceList* list = GenList();
  if (!list) return nullptr;
  TFinder finder(name);
  list->ForEach(finder);
  return finder.found;
}

// On false, x and y keep what the caller put in them.
bool CharacterPlace(const std::string& name, int32_t& x, int32_t& y) {
  TfObject* object = ObjectNamed(name);
  TValue* cx = FieldCell(object, "x");
  TValue* cy = FieldCell(object, "y");
  if (!cx || !cy) return false;
  x = ValueToInt(*cx);
  y = ValueToInt(*cy);
  return true;
}

void SetCharacterPlace(const std::string& name, int32_t x, int32_t y) {
  TfObject* object = ObjectNamed(name);
  TValue* cx = FieldCell(object, "x");
  TValue* cy = FieldCell(object, "y");
  if (!cx || !cy) return;
  SetInt(*cx, x);
  SetInt(*cy, y);
}

// The generator must be in the tree already, since the snippet finds it again by its full path.
bool MakeObject(TGenerator& gen) {
  TRTTI* cls = gen.FindClass();
  if (!cls || !cls->compiled) return false;
  const std::string& name = gen.Name();
  // The snippet is a method of an Object, so getResource is at hand.
  std::string snippet =
      "extends classes.lang.Object;\r\n" + name + "=new " + gen.ClassName() + "();";
  for (const auto& [field, value] : gen.InstAttrs()) {
    // The value goes in as source text: x with value 8 on $a becomes $a.x=8;. Attributes that name
    // no field are passed over.
    if (ClassHasField(*cls, field)) snippet += name + "." + field + "=" + value + ";";
  }
  // Runs after the fields are set, so onGenerate finds them filled in.
  snippet += name + ".setGenerator( getResource(\"" + FullName(gen) + "\").getTObject() );";
  snippet += name + ".onGenerate();";
  snippet += "$chars.add(" + name + ");";
  return Evaluate(snippet) == 0;
}

}  // namespace lumov::page_objects
