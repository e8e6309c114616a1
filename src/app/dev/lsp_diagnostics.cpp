#include "app/dev/lsp_diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "frontend/compile_driver.h"
#include "platform/core/ascii_case.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"

namespace lumov {
namespace {

// The classes being checked live in a list of their own below the root for
// one check. The home folder is set aside meanwhile: the compiler then neither
// takes a class from the compiled-class cache nor writes one there, which an
// unsaved text must never do.
class TScratchClasses {
 public:
  TScratchClasses() : home_(HomeDirectory()) {
    SetHomeDirectory("");
    if (TResource* root = RootResource()) {
      auto list = std::make_unique<TResourceList>();
      list->SetName("lspclasses");
      list_ = static_cast<TResourceList*>(root->Add(std::move(list)));
    }
  }
  ~TScratchClasses() {
    if (list_) RootResource()->Remove(list_);
    SetHomeDirectory(home_);
  }
  TScratchClasses(const TScratchClasses&) = delete;
  TScratchClasses& operator=(const TScratchClasses&) = delete;

  TRTTI* Add(const TClassSource& source) {
    if (!list_) return nullptr;
    auto cls = std::make_unique<TRTTI>(source.name);
    cls->SetSrc(KernelPathFromHost(source.path));
    return static_cast<TRTTI*>(list_->Add(std::move(cls)));
  }

 private:
  std::string home_;
  TResourceList* list_ = nullptr;
};

size_t TokenLengthAt(const TClassInfo& info, size_t offset) {
  for (const TOutlineToken& t : info.outline.tokens) {
    // A place at the start of the file may be a comment's: its first
    // character marks it rather than the whole comment.
    if (t.offset == offset) return t.rule == "COMM" ? 1 : t.length;
    if (t.offset > offset) break;
  }
  return 0;
}

struct TChecked {
  const TClassSource* source;
  const TClassInfo* info;
  TRTTI* cls;
  std::vector<TSourceError> errors;
};

}  // namespace

std::map<std::string, std::vector<TSourceError>> CheckSource(TLspWorkspace& workspace,
                                                             const std::string& path) {
  std::map<std::string, std::vector<TSourceError>> result;
  // Only class sources are compiled (a page file opened by mistake is not).
  if (path.size() < 6 || AsciiLower(path.substr(path.size() - 6)) != ".lumov") return result;
  TProject project = workspace.ProjectOf(path);
  const TClassSource* self = workspace.ClassOfPath(project, path);
  if (!self) return result;
  std::vector<const TClassSource*> chain = workspace.Chain(project, self);
  chain.erase(
      std::remove_if(chain.begin(), chain.end(), [](const TClassSource* c) { return c->kernel; }),
      chain.end());
  if (self->kernel) chain.insert(chain.begin(), self);

  // Only the source and what it builds on are compiled; the project's other
  // classes are in the tree for the names the source may use (new C(), is C).
  auto inChain = [&](const TClassSource* c) {
    return std::find(chain.begin(), chain.end(), c) != chain.end();
  };
  TScratchClasses scratch;
  std::vector<TChecked> checked;
  std::vector<const TClassSource*> toAdd;
  for (const TClassSource& c : project.classes) toAdd.push_back(&c);
  if (self->kernel) toAdd.push_back(self);
  for (const TClassSource* c : toAdd) {
    TRTTI* cls = scratch.Add(*c);
    if (!inChain(c)) continue;
    const TClassInfo* info = workspace.Info(c->path);
    if (!info) continue;
    TChecked entry{c, info, cls, {}};
    for (const TCharProblem& p : info->view.problems) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", p.codePoint);
      entry.errors.push_back({p.kernelOffset, 1,
                              std::string("the character ") + code +
                                  " is not in the kernel's character set (code page 932)"});
    }
    checked.push_back(std::move(entry));
  }
  // In passes, as a page's classes are initialized: a class whose superclass
  // is not compiled yet waits for the next pass.
  for (bool progress = true; progress;) {
    progress = false;
    for (TChecked& c : checked) {
      if (!c.cls || c.cls->compiled || c.cls->failed) continue;
      if (CompileClass(*c.cls, c.info->view.kernel, false) != 0 || c.cls->failed) {
        const TCompileErrorInfo& error = LastCompileError();
        size_t offset = static_cast<size_t>(std::max<int32_t>(error.offset, 0));
        c.errors.push_back({offset, TokenLengthAt(*c.info, offset), Cp932ToUtf8(error.message)});
        progress = true;
      }
      progress = progress || c.cls->compiled;
    }
  }
  for (TChecked& c : checked) {
    if (c.cls && !c.cls->compiled && !c.cls->failed) {
      // Its superclass failed or is missing from the project.
      const TSourceOutline& o = c.info->outline;
      c.errors.push_back({o.superclassOffset, o.superclass.size(), "superclass is not compiled"});
    }
    std::sort(c.errors.begin(), c.errors.end(),
              [](const TSourceError& a, const TSourceError& b) { return a.offset < b.offset; });
    result[c.source->path] = std::move(c.errors);
  }
  return result;
}

}  // namespace lumov
