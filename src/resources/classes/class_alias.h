// TAlias: short class names. A class registers its own name when it is made
// from markup, unless registration is switched off (the page loader does that
// while it reads a page's own resources, so short names keep naming kernel and
// project classes). Names compare ignoring ASCII case.
#pragma once

#include <string_view>

namespace lumov {

class TRTTI;

TRTTI* AliasGet(std::string_view name);
// Adds, or gives an existing entry the new class.
void AliasAdd(std::string_view name, TRTTI* cls);
// Removes the entry bearing the class's name (when it names that class).
void AliasDelete(TRTTI* cls);

bool AliasRegistrationOn();
void SetAliasRegistration(bool on);

}  // namespace lumov
