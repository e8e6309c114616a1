#include "frontend/compile_driver.h"

#include <new>
#include <optional>

#include "frontend/class_file.h"
#include "frontend/compile_context.h"
#include "frontend/grammar_component.h"
#include "frontend/result_list.h"
#include "frontend/result_list_pool.h"
#include "frontend/syntax_hints.h"
#include "platform/core/kernel_context.h"
#include "platform/core/scope_guard.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/time_slots.h"

namespace lumov {
namespace {

// The last compile error's text and place.
struct TLastCompileError {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kLastCompileError;
  TCompileErrorInfo lastError;
};
TLastCompileError& LastError() {
  return KernelPart<TLastCompileError>();
}

// Why a parse stopped before it could decide, after "Syntax Error" and the path.
std::string ParseLimitText(TParseLimit limit) {
  switch (limit) {
    case TParseLimit::kDepth:
      return CatalogueText(": nested too deeply");
    case TParseLimit::kSteps:
      return CatalogueText(": too complex to parse");
    case TParseLimit::kEmptyRepeat:
      return CatalogueText(": the grammar repeats a group that matches nothing");
    case TParseLimit::kNone:
      break;
  }
  return std::string();
}

// The source offset of the token the parser stood at (the end of the source
// past the last token).
size_t LimitOffset(const TLexList& tokens, size_t index) {
  return index < tokens.Count() ? tokens.Item(index).Offset() : tokens.Source().size();
}

void Report(bool report, const std::string& text, const std::string& path, int32_t offset) {
  LastError().lastError = {text, offset};
  if (report) CompileErrorAt(text, path, offset, true);
}

}  // namespace

std::string SyntaxErrorText(const std::string& path) {
  return CatalogueText("Syntax Error") + (ReadableTexts() ? std::string() : HostPathText(path));
}

const TCompileErrorInfo& LastCompileError() {
  return LastError().lastError;
}

// Tokenizes, parses and generates the class from its source.
static int CompileSource(TRTTI& cls, const std::string& source, bool report,
                         const std::string& classFile);

static int CompileWithCache(TRTTI& cls, const std::string& source, bool report, bool useCache);

int CompileClass(TRTTI& cls, const std::string& source, bool report) {
  return CompileWithCache(cls, source, report, true);
}

int CompileClassWithoutCache(TRTTI& cls, const std::string& source, bool report) {
  return CompileWithCache(cls, source, report, false);
}

static int CompileWithCache(TRTTI& cls, const std::string& source, bool report, bool useCache) {
  const std::string& path = cls.Src();
  std::string classFile;
  if (!path.empty()) {
    // The source as this host names it; the original texts keep the path
    // relative to the resource base, in the kernel's form.
    ConsolePrint("Compiling " +
                 (ReadableTexts() ? HostPathText(path) : MakeRelative(path, ResourceBaseDir())));
  }
  if (!path.empty() && useCache) {
    std::optional<std::string> bytes;
    classFile = ClassFileName(cls, &bytes);
    if (!HomeDirectory().empty() && (bytes || FileExists(classFile))) {
      try {
        if (ReadClassFile(cls, classFile, std::move(bytes))) return 0;
      } catch (const ERuntimeError&) {
        ConsolePrint("not a valid Class File");
      }
      cls.Reset();
      cls.superclass = nullptr;
    }
  }
  try {
    return CompileSource(cls, source, report, classFile);
  } catch (const std::bad_alloc&) {
    // What the compilation held is freed by now: the report has room.
    cls.failed = true;
    cls.compiled = false;
    Report(report, CatalogueText("out of memory while compiling ") + HostPathText(path), path, 0);
    return 1;
  }
}

static int CompileSource(TRTTI& cls, const std::string& source, bool report,
                         const std::string& classFile) {
  const std::string& path = cls.Src();
  TimeSlotStart(10);
  bool timing = true;  // stopped below, or on the way out of an exception
  TScopeGuard stopTiming([&timing] {
    if (timing) TimeSlotStop(10);
  });
  std::unique_ptr<TLexList> tokens = KernelGrammar().Tokenize(source);
  tokens->RemoveRule("COMM");
  TParseStats stats;
  std::unique_ptr<TResList> tree;
  // A source the tokenizer gave up on is not parsed.
  if (!tokens->Stopped()) tree = KernelGrammar().Parse(*tokens, {}, &stats, TTreeShape::kCompact);
  timing = false;
  TimeSlotStop(10);
  if (tokens->Stopped()) {
    cls.failed = true;
    Report(report, SyntaxErrorText(path) + ParseLimitText(TParseLimit::kSteps), path,
           static_cast<int32_t>(tokens->StoppedAt()));
    return 1;
  }
  if (!tree) {
    cls.failed = true;
    // The file is named as a person finds it on this host.
    if (stats.limitReached) {
      Report(report, SyntaxErrorText(path) + ParseLimitText(stats.limit), path,
             static_cast<int32_t>(LimitOffset(*tokens, stats.limitIndex)));
    } else {
      Report(report, SyntaxErrorText(path) + SyntaxHint(*tokens), path,
             static_cast<int32_t>(tokens->LastAcceptedOffset()));
    }
    return 1;
  }

  TContext context;
  context.root = RootResource();
  context.cls = &cls;
  context.sourceStart = source.data();
  cls.failed = false;
  try {
    TListBlocksReleasedWhenFree releasing;
    tree->Generate(context);
  } catch (const ERuntimeError& e) {
    cls.failed = true;
    Report(report, e.Message(), path, context.statementOffset);
    return 1;
  }
  // The class holds all it needs: the tree and the tokens go before the
  // class file is put together, so the two are never held at once.
  tree.reset();
  tokens.reset();
  TrimListBlocks();
  if (!classFile.empty() && cls.compiled && !HomeDirectory().empty()) {
    WriteClassFile(cls, classFile);
  }
  return 0;
}

void InstallClassCompiler() {
  SetClassCompiler(CompileClass);
}

}  // namespace lumov
