#include "host/native_registration.h"

#include "host/system_natives.h"
#include "resources/class_resource.h"
#include "resources/resource_natives.h"
#include "runtime/array_natives.h"
#include "runtime/object_natives.h"
#include "runtime/process_natives.h"
#include "runtime/string_natives.h"

namespace lumov {

void BindKernelNatives() {
  BindNatives(ArrayNatives());
  BindNatives(ObjectNatives());
  BindNatives(ResourceObjectNatives());
  BindNatives(StringNatives());
  BindNatives(ProcessNatives());
  BindNatives(SystemNatives());
}

}  // namespace lumov
