/*
 * Maps lower-cased names to classes in a table obtained through KernelValue. The registration
 * switch is a separate variable that AliasAdd does not consult, so it works only through callers
 * that ask first.
 */
#include "resources/classes/class_alias.h"

#include <map>
#include <string>

#include "platform/core/ascii_case.h"
#include "platform/core/kernel_context.h"
#include "resources/classes/class_resource.h"

namespace lumov {
namespace {

std::map<std::string, TRTTI*>& Table() {
  return KernelValue<std::map<std::string, TRTTI*>, TKernelSlot::kClassAliases>();
}

bool registration = true;

}  // namespace

TRTTI* AliasGet(std::string_view name) {
  auto it = Table().find(AsciiLower(name));
  return it == Table().end() ? nullptr : it->second;
}

void AliasAdd(std::string_view name, TRTTI* cls) {
  Table()[AsciiLower(name)] = cls;
}

void AliasDelete(TRTTI* cls) {
  auto it = Table().find(AsciiLower(cls->Name()));
  // Another class may have taken over the name since; its entry must stay.
  if (it != Table().end() && it->second == cls) Table().erase(it);
}

bool AliasRegistrationOn() {
  return registration;
}
void SetAliasRegistration(bool on) {
  registration = on;
}

}  // namespace lumov
