// Re-linking a compiled info read back from a class file to the current run:
// symbol ids, field indexes, method slots and references, class ids and
// global value cells are looked up again from the symbol records.
#pragma once

namespace lumov {

class TCompiledInfo;
class TRTTI;

// Raises ERuntimeError ("... is not found.") when a name no longer resolves.
void Relink(TCompiledInfo& info, TRTTI& cls);

}  // namespace lumov
