#include "frontend/class_file.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "frontend/byte_encoding.h"
#include "frontend/class_file_trailer.h"
#include "frontend/compiled_info.h"
#include "frontend/compiler_fingerprint.h"
#include "frontend/relink.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/files/cache_names.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/code_verifier.h"
#include "runtime/vm/function.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

constexpr uint32_t kClassFileVersion = 12200;

class TReader {
 public:
  explicit TReader(const std::string& bytes) : bytes_(bytes), bytesReader_(bytes, pos_) {}
  uint32_t Int() { return bytesReader_.Int(); }
  std::string String() { return bytesReader_.String(); }
  std::vector<std::string> Strings() { return bytesReader_.Strings(); }
  std::unique_ptr<TCompiledInfo> Info() { return TCompiledInfo::LoadFrom(bytes_, pos_); }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
  TByteReader bytesReader_;
};

bool InFieldList(const TScriptClass* cls, int32_t symbol) {
  if (!cls) return false;
  for (const TFieldEntry& f : cls->fields) {
    if (f.symbol == symbol) return true;
  }
  return false;
}

void WriteMethod(std::string& out, const TFunction* m) {
  PutString(out, m->TypeName());
  PutString(out, m->GetName());
  if (m->IsNative()) return;
  const auto* normal = static_cast<const TNormalFunction*>(m);
  PutStrings(out, normal->params);
  PutStrings(out, normal->locals);
  const auto* info = dynamic_cast<const TCompiledInfo*>(normal->code.get());
  if (!info) RaiseRuntimeError("not a valid Class File");
  info->SaveTo(out);
}

TFunction* NewMethodOfKind(const std::string& kind, TRTTI& cls, int32_t name) {
  if (kind == "TNormalFunction") return new TNormalFunction(&cls, name);
  if (kind == "TConstructor") return new TConstructor(&cls, name);
  if (kind == "TDestructor") return new TDestructor(&cls, name);
  if (kind == "TNativeFunction") return new TNativeFunction(&cls, name);
  RaiseRuntimeError(CatalogueText("Class File") + cls.Name() + CatalogueText(" is broken"));
}

// Code read back from a file is checked before it can run; a damaged file
// is refused like any other broken class file (the source is compiled).
void Verify(const TCompiledInfo& info, const TRTTI& cls, uint32_t localCount) {
  TCodeFacts facts;
  facts.fieldCount = static_cast<uint32_t>(cls.fields.size());
  facts.localCount = localCount;
  for (const TCInfoElem& e : info.Symbols()) {
    if (e.kind == Op_Push && !e.text.empty())
      facts.linkedValueOffsets.insert(facts.linkedValueOffsets.end(), e.offsets.begin(),
                                      e.offsets.end());
  }
  if (!VerifyCodeBlock(info.Code(), info.ByteLength(), facts).empty())
    RaiseRuntimeError("not a valid Class File");
}

// Whether the file at kernelPath was written for another source; bytes
// receives what was read of it.
bool BelongsToAnotherSource(const std::string& kernelPath, const std::string& source,
                            std::optional<std::string>& bytes) {
  if (!FileExists(kernelPath)) return false;
  bytes = ReadFileBytes(kernelPath);
  if (!bytes) return false;
  std::optional<TClassFileTrailer> trailer = ReadClassFileTrailer(*bytes);
  // Spelt exactly: folders that differ only in letter case are two folders
  // on this host.
  return trailer && trailer->source != source;
}

}  // namespace

std::string ClassFileName(const TRTTI& cls, std::optional<std::string>* bytes) {
  std::string relative = MakeRelative(cls.Src(), HomeDirectory());
  std::string replaced;
  for (size_t i = 0; i < relative.size(); ++i) {
    if (relative.compare(i, 2, "..") == 0) {
      replaced.push_back('@');
      ++i;
    } else {
      replaced.push_back(relative[i]);
    }
  }
  std::string name = "c122_";
  for (char c : replaced) {
    bool keep = c == '@' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                (c >= 'A' && c <= 'Z');
    if (keep) name.push_back(c);
  }
  std::string path = ResolvePath("Temp\\" + BoundedCacheName(name, cls.Src()), HomeDirectory());
  // The name keeps only some characters of the path (no folder names in
  // double-byte text, no separators), so two sources can share it; the
  // second one then takes a name with a hash of its full path.
  std::optional<std::string> read;
  if (BelongsToAnotherSource(path, cls.Src(), read)) {
    path += "_" + ExactPathHash(cls.Src());
    read.reset();
  }
  if (bytes) *bytes = std::move(read);
  return path;
}

bool WriteClassFile(const TRTTI& cls, const std::string& kernelPath) {
  const auto* main = dynamic_cast<const TCompiledInfo*>(cls.mainCode.get());
  if (!main) return false;
  std::string out;
  PutInt(out, kClassFileVersion);
  PutInt(out, static_cast<uint32_t>(FileAge(cls.Src())));
  auto* parent = dynamic_cast<const TRTTI*>(cls.superclass);
  PutString(out, parent ? FullName(*parent) : std::string());
  std::vector<std::string> ownFields;
  for (const TFieldEntry& f : cls.fields) {
    if (!InFieldList(cls.superclass, f.symbol)) ownFields.push_back(SymbolName(f.symbol));
  }
  PutStrings(out, ownFields);
  std::vector<const TFunction*> own;
  for (const TFunction* m : cls.methods) {
    if (m->Owner() == &cls) own.push_back(m);
  }
  PutInt(out, static_cast<uint32_t>(own.size()));
  for (const TFunction* m : own) WriteMethod(out, m);
  main->SaveTo(out);
  AppendClassFileTrailer(out, {cls.Src(), std::string(CompilerFingerprint())});

  MakeDirectories(ParentDir(kernelPath));
  return ReplaceFileBytes(kernelPath, out);
}

bool ReadClassFile(TRTTI& cls, const std::string& kernelPath, std::optional<std::string> bytes) {
  // A source edited after the class file was written is not older than the
  // file, even when the two-second stamp below cannot tell them apart (equal
  // times count as edited: the safe side).
  if (FileModifiedNanos(cls.Src()) >= FileModifiedNanos(kernelPath)) return false;
  if (!bytes) bytes = ReadFileBytes(kernelPath);
  if (!bytes) return false;
  TReader in(*bytes);
  if (in.Int() != kClassFileVersion) return false;
  // A file whose trailer names another compiler (or that comes from a kernel
  // before compilers were named) holds code this one did not write: it is
  // made anew. One that names another source belongs to a class of the same
  // file name. A file without a trailer is damaged.
  // A file cut short or changed since it was written no longer matches the
  // checksum its trailer records: it is only a cache, made anew.
  if (ClassFileChecksumFails(*bytes)) return false;
  std::optional<TClassFileTrailer> trailer = ReadClassFileTrailer(*bytes);
  if (!trailer) {
    if (HasPreFingerprintTrailer(*bytes)) return false;
    TByteReader::Broken();
  }
  if (trailer->compiler != CompilerFingerprint()) return false;
  if (trailer->source != cls.Src()) return false;
  if (static_cast<int32_t>(in.Int()) != FileAge(cls.Src())) return false;
  std::string parentPath = in.String();
  cls.Reset();
  cls.superclass = nullptr;
  if (!parentPath.empty()) {
    TResource* root = RootResource();
    auto* parent = dynamic_cast<TRTTI*>(root ? root->Lookup(parentPath) : nullptr);
    if (!parent) {
      RaiseRuntimeError(CatalogueText("SuperClass") + parentPath + KernelText("はありません。"));
    }
    if (!parent->compiled) return false;
    cls.superclass = parent;
    cls.InheritMethods();
    cls.InheritFields();
  }
  for (const std::string& field : in.Strings()) cls.FieldIndex(field);
  std::vector<TNormalFunction*> scripts;
  uint32_t methods = in.Int();
  for (uint32_t i = 0; i < methods; ++i) {
    std::string kind = in.String();
    std::string name = in.String();
    TFunction* m = NewMethodOfKind(kind, cls, InternSymbol(name));
    if (!m->IsNative()) {
      auto* normal = static_cast<TNormalFunction*>(m);
      std::unique_ptr<TFunction> unread(m);
      normal->params = in.Strings();
      normal->locals = in.Strings();
      normal->code = in.Info();
      unread.release();
      scripts.push_back(normal);
    }
    if (m->IsNative()) {
      cls.AddMethod(m);
    } else {
      cls.DefineMethod(m);
    }
  }
  std::unique_ptr<TCompiledInfo> main = in.Info();
  for (TNormalFunction* m : scripts) {
    auto& info = *static_cast<TCompiledInfo*>(m->code.get());
    Relink(info, cls);
    Verify(info, cls, static_cast<uint32_t>(m->locals.size()));
  }
  Relink(*main, cls);
  Verify(*main, cls, 0);
  cls.mainCode = std::move(main);
  cls.compiled = true;
  return true;
}

}  // namespace lumov
