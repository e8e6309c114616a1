#include "host/native_registration.h"

#include "host/system_natives.h"
#include "host/window_natives.h"
#include "sound/sound_natives.h"
#include "frontend/page_construction.h"
#include "graphics/graphics_natives.h"
#include "resources/binary_stream.h"
#include "resources/class_resource.h"
#include "resources/cmml_natives.h"
#include "resources/custom_resource.h"
#include "resources/dialog_natives.h"
#include "resources/file_natives.h"
#include "resources/generator.h"
#include "resources/project_manager.h"
#include "resources/ranking.h"
#include "resources/record_file.h"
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
  BindNatives(FileObjectNatives());
  BindNatives(ResourceObjectNatives());
  BindNatives(MathNatives());
  BindNatives(ReflectionNatives());
  BindNatives(StringNatives());
  BindNatives(ProcessNatives());
  BindNatives(SpriteNatives());
  BindNatives(GeneratorNatives());
  BindNatives(ProjectNatives());
  BindNatives(CmmlNatives());
  BindNatives(CustomResourceNatives());
  BindNatives(BuiltInResourceNatives());
  BindNatives(BinStreamNatives());
  BindNatives(ResourceStreamNatives());
  BindSoundNatives();
  BindNatives(JoystickNatives());
  BindNatives(PanelNatives());
  BindNatives(HashTableNatives());
  BindNatives(HashTableMarkNatives());
  BindNatives(InputBoxNatives());
  BindNatives(SelectBoxNatives());
  BindNatives(TextEditorNatives());
  BindNatives(RankingNatives());
  BindNatives(WindowNatives());
  BindNatives(SystemNatives());
  BindNatives(FileNatives());
  BindNatives(MouseManagerNatives());
  BindNatives(PageConstructionNatives());
}

}  // namespace lumov
