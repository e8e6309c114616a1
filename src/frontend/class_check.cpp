/*
 * Parses a class source and generates its code into a local TRTTI that is gone on return, so only
 * the verdict and, with report set, an error message come out. A syntax error is placed at the
 * last accepted token offset, a generation error at the statement reached.
 */
#include "frontend/class_check.h"

#include "frontend/compile_context.h"
#include "frontend/compile_driver.h"
#include "frontend/grammar_component.h"
#include "frontend/result_list.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"

namespace lumov {

bool CheckClassSource(const std::string& name, const std::string& path, const std::string& source,
                      bool report) {
  std::unique_ptr<TLexList> tokens = KernelGrammar().Tokenize(source);
  tokens->RemoveRule("COMM");
  std::unique_ptr<TResList> tree =
      KernelGrammar().Parse(*tokens, {}, nullptr, TTreeShape::kCompact);
  if (!tree) {
    if (report) {
      CompileErrorAt(SyntaxErrorText(path), path,
                     static_cast<int32_t>(tokens->LastAcceptedOffset()), true);
    }
    return false;
  }
  TRTTI scratch(name);
  scratch.SetSrc(path);
  // Declared outside the try, so the handler can still read statementOffset after generation has
  // thrown.
  TContext context;
  context.root = RootResource();
  context.cls = &scratch;
  context.sourceStart = source.data();
  try {
    tree->Generate(context);
  } catch (const ERuntimeError& e) {
    if (report) CompileErrorAt(e.Message(), path, context.statementOffset, true);
    return false;
  }
  return true;
}

}  // namespace lumov
