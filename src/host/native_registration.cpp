#include "host/native_registration.h"

#include "host/system_natives.h"
#include "frontend/page_construction.h"
#include "graphics/graphics_natives.h"
#include "resources/class_resource.h"
#include "resources/generator.h"
#include "resources/project_manager.h"
#include "resources/resource_natives.h"
#include "runtime/array_natives.h"
#include "runtime/hash_natives.h"
#include "runtime/math_natives.h"
#include "runtime/object_natives.h"
#include "runtime/process_natives.h"
#include "runtime/reflection_natives.h"
#include "runtime/string_natives.h"

namespace lumov {

void BindKernelNatives() {
  BindNatives(ArrayNatives());
  BindNatives(ObjectNatives());
  BindNatives(SpriteObjectNatives());
  BindNatives(ResourceObjectNatives());
  BindNatives(MathNatives());
  BindNatives(ReflectionNatives());
  BindNatives(StringNatives());
  BindNatives(ProcessNatives());
  BindNatives(SpriteNatives());
  BindNatives(GeneratorNatives());
  BindNatives(ProjectNatives());
  BindNatives(JoystickNatives());
  BindNatives(PanelNatives());
  BindNatives(HashTableNatives());
  BindNatives(HashTableMarkNatives());
  BindNatives(SystemNatives());
  BindNatives(MouseManagerNatives());
  BindNatives(PageConstructionNatives());
}

}  // namespace lumov
