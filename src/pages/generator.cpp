/*
 * Places script objects on a page by writing script source and running it. MakeGenerator fills a
 * TGenerator from its markup element, and InitStep then moves it through state_: Create runs a
 * snippet that makes the object, and Configure, on a later pass, one that sets its fields and
 * hands it the generator. Every snippet goes through RunGeneratorSnippet, where only status 0
 * counts as success. While the object lives, the natives change the instance attributes through
 * SetInstAttr, and SaveTo writes both attribute lists back as markup.
 */
#include "pages/generator.h"

#include "platform/core/ascii_case.h"
#include "resources/classes/class_resource.h"
#include "resources/markup/markup.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/function.h"
#include "runtime/vm/object.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

TSnippetRunner snippetRunner = nullptr;

// Null without a root. Looking up a missing global here can make it, which is why the destructor
// searches usrglobal itself.
TResource* AtRoot(std::string_view path) {
  TResource* root = RootResource();
  return root ? root->Lookup(path) : nullptr;
}

constexpr const char* kSnippetHead = "extends classes.lang.Object;\r\n";

// The value of an attribute list entry, or nullptr.
const std::string* EntryValue(const TGenAttrList& list, std::string_view field) {
  // The first entry that matches wins.
  for (const auto& [name, value] : list) {
    if (SameIgnoringAsciiCase(name, field)) return &value;
  }
  return nullptr;
}

// Prefixes are matched at the start of the name and in lower case, then cut off: const_x="5"
// becomes the constructor entry x with value 5, and inst_x="5" the field entry x.
std::unique_ptr<TResource> MakeGenerator(const TSGML& element, const std::string& baseDir) {
  auto gen = std::make_unique<TGenerator>();
  ReadCommonAttributes(*gen, element, baseDir);
  gen->SetClassName(element.GetAttr("classname"));
  for (int i = 0; i < element.AttrCount(); ++i) {
    std::string name = element.AttrName(i);
    // The value is read by the full name: of two attributes with one name,
    // both entries carry the first one's value.
    if (name.rfind("const_", 0) == 0) {
      gen->MutableConstAttrs().emplace_back(name.substr(6), element.GetAttr(name));
    } else if (name.rfind("inst_", 0) == 0) {
      gen->MutableInstAttrs().emplace_back(name.substr(5), element.GetAttr(name));
    }
  }
  return gen;
}

// The generator a native's argument names, or nullptr.
TGenerator* GeneratorArg(const TValue& v) {
  return LookupHostAs<TGenerator>(NativeOf(v));
}

// The value is kept as script source, because Configure later puts it behind an equals sign. Too
// few arguments or a first argument that is no generator leave everything as it was.
void SetGenAttr(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  TGenerator* gen = GeneratorArg(*NativeArg(receiver, 1));
  if (!gen) return;
  SetInstAttr(*gen, ValueToText(*NativeArg(receiver, 2)), ValueToSource(*NativeArg(receiver, 3)));
}

// Unlike SetGenAttr, this raises when the generator is invalid and stores the plain text, so the
// caller passes script source: the text abc later becomes NAME.field=abc, an expression and not a
// string literal.
void ChangeAttr(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  TGenerator* gen = GeneratorArg(*NativeArg(receiver, 1));
  if (!gen) RaiseRuntimeError(CatalogueText("invalid generator at chattr"));
  SetInstAttr(*gen, ValueToText(*NativeArg(receiver, 2)), ValueToText(*NativeArg(receiver, 3)));
}

}  // namespace

void SetGeneratorSnippetRunner(TSnippetRunner runner) {
  snippetRunner = runner;
}

// The fallback only knows success or failure, so status 2 can come from an installed runner alone.
int RunGeneratorSnippet(std::string_view source) {
  if (snippetRunner) return snippetRunner(source);
  return EvaluateSnippet(source) ? 0 : 1;
}

// A name without a symbol cannot be a field, so the class is not asked. The cache is a throwaway
// that starts empty for this one lookup.
bool ClassHasField(const TRTTI& cls, std::string_view name) {
  int32_t symbol = FindSymbol(name);
  if (symbol < 0) return false;
  uint32_t cache = 0;
  return cls.LookupField(symbol, cache) >= 0;
}

// Looked up afresh on each call, so the generator keeps no pointer to a class that may since have
// been removed from the tree.
TRTTI* TGenerator::FindClass() const {
  return dynamic_cast<TRTTI*>(AtRoot(className_));
}

// The object may outlive its generator, and its _generator field would then name a handle that is
// gone. The field is cleared only when it holds this very handle, so an object since taken over by
// another generator keeps its link.
TGenerator::~TGenerator() {
  TResource* root = RootResource();
  if (!root || Name().empty()) return;
  // Only a global that exists is looked at: a lookup at the root would make
  // a missing one.
  TResource* global = nullptr;
  if (Name()[0] == '$') {
    TResource* globals = root->Lookup("usrglobal");
    global = globals ? globals->FindChild(Name()) : nullptr;
  } else {
    global = root->Lookup(Name());
  }
  TValue* cell = global ? global->ValueRef() : nullptr;
  TfObject* object = cell ? ObjectOf(*cell) : nullptr;
  if (!object || !object->Class()) return;
  uint32_t cache = 0;
  int32_t index = object->Class()->LookupField(sym::kGenerator, cache);
  if (index < 0) return;
  TValue& field = object->Field(static_cast<uint32_t>(index));
  // The tag is tested first, since the payload of another kind of value could equal the handle by
  // chance.
  if (field.tag == tvNative && field.payload == Handle()) {
    ClearValue(field);
    ConsolePrint("TGenerator.Destroy :" + Name() + " matched.");
  } else {
    ConsolePrint("TGenerator.Destroy : " + Name() + " UNmatched.");
  }
}

// The state is set to the failure that would apply before each risky step, so every early exit
// leaves the right one. For $p of class Foo with constructor parameters x and y and only
// const_x="5", the snippet assigns $p=new Foo(5,null).
void TGenerator::Create() {
  state_ = kClassMissing;
  TResource* found = AtRoot(className_);
  if (!found) {
    ShowError(
        CatalogueText("Class") + className_ + CatalogueText(" does not exist. Cannot create."),
        true);
    return;
  }
  auto* cls = dynamic_cast<TRTTI*>(found);
  if (!cls) return;
  // The state is still kClassMissing when this throws, so later passes count the generator as
  // failed and do not try again.
  if (!cls->compiled) {
    throw EResourceError(cls->Name() +
                         CatalogueText(" has not compiled yet. Cannot create Object."));
  }
  state_ = kFailed;
  std::string args;
  // Arguments follow the order of the constructor's parameters, not that of the attributes.
  // Without a constructor of this kind the list stays empty.
  if (auto* ctor = dynamic_cast<TNormalFunction*>(cls->Constructor())) {
    for (size_t i = 0; i < ctor->params.size(); ++i) {
      if (i > 0) args += ",";
      const std::string* value = EntryValue(constAttrs_, ctor->params[i]);
      args += value ? *value : std::string("null");
    }
  }
  std::string snippet =
      std::string(kSnippetHead) + Name() + "=new " + className_ + "(" + args + ");\r\n";
  if (RunGeneratorSnippet(snippet) == 0) state_ = kCreated;
}

// A handle cannot be written as source text, so it travels in the global $_tmp_gen, which the
// snippet passes to setGenerator. Fields are set first, so onGenerate already sees their values.
void TGenerator::Configure() {
  if (TResource* tmp = AtRoot("$_tmp_gen")) {
    if (TValue* cell = tmp->ValueRef()) SetNative(*cell, Handle());
  }
  TRTTI* cls = FindClass();
  if (!cls) return;
  std::string snippet = kSnippetHead;
  for (const auto& [field, value] : instAttrs_) {
    // An attribute whose field the class lacks is skipped but stays in the list, so SaveTo still
    // writes it.
    if (ClassHasField(*cls, field)) snippet += Name() + "." + field + "=" + value + ";\r\n";
  }
  snippet += Name() + ".setGenerator($_tmp_gen);\r\n";
  snippet += Name() + ".onGenerate();\r\n";
  state_ = RunGeneratorSnippet(snippet) == 0 ? kIdle : kFailed;
}

// The else keeps the two stages in separate passes: the first call goes from 0 to 1 and counts as
// pending, the second from 1 to 0 and counts as done. State 0 means both new and finished, so a
// further pass creates the object again.
void TGenerator::InitStep(TInitContext& context) {
  if (state_ == kIdle) {
    Create();
  } else if (state_ == kCreated) {
    Configure();
  }
  if (state_ == kIdle) {
    ++context.done;
  } else if (state_ == kCreated) {
    ++context.pending;
  } else {
    ++context.failed;
  }
}

void TGenerator::SaveTo(std::vector<std::string>& lines, const std::string& /*indent*/) {
  // Must come before the lists are written, because onSaveToGen may change them through the
  // natives. The status is ignored: if the call fails, the attributes are saved as they stand.
  RunGeneratorSnippet("if (" + Name() + ") " + Name() + ".onSaveToGen();");
  std::string line = "<generator className=\"" + EscapeValue(className_) + "\" name=\"" +
                     EscapeValue(Name()) + "\"";
  if (!Src().empty()) {
    line += " src=\"" + EscapeValue(MakeRelative(Src(), ResourceBaseDir())) + "\"";
  }
  for (const auto& [field, value] : instAttrs_) {
    line += " inst_" + EscapeValue(field) + "=\"" + EscapeValue(value) + "\"";
  }
  for (const auto& [field, value] : constAttrs_) {
    line += " const_" + EscapeValue(field) + "=\"" + EscapeValue(value) + "\"";
  }
  lines.push_back(line + "/>");
}

// A replaced entry moves to the end, so with a and b present, setting a gives b, a, and Configure
// assigns in that order. Field and text must not point into the list, as the old entry is erased
// before they are copied.
void SetInstAttr(TGenerator& generator, std::string_view field, std::string_view text) {
  TGenAttrList& list = generator.MutableInstAttrs();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (SameIgnoringAsciiCase(it->first, field)) {
      list.erase(it);
      break;
    }
  }
  if (!text.empty()) list.emplace_back(std::string(field), std::string(text));
}

void RegisterGeneratorKind() {
  RegisterResourceKind("generator", MakeGenerator);
}

const TNativeGroup& GeneratorNatives() {
  static const TNativeGroup group = {
      {"classes.lang.Object", "_n_setGenAttr", SetGenAttr},
      {"classes.game.Char", "_changeAttr", ChangeAttr},
  };
  return group;
}

}  // namespace lumov
