/*
 * Hands the native function tables of the runtime, resource, page, sound and host modules to
 * BindNatives, one after another, which ties script methods to C++ functions. Nearly every step
 * asks a module for its group and passes it on; sound does its own binding. Nothing is kept here,
 * and no result is checked.
 */
#include "host/native_registration.h"

#include "graphics/graphics_natives.h"
#include "host/system_natives.h"
#include "host/ui/dialog_natives.h"
#include "host/window_natives.h"
#include "pages/custom_resource.h"
#include "pages/frame_step.h"
#include "pages/generator.h"
#include "pages/page_construction.h"
#include "pages/project_manager.h"
#include "pages/ranking.h"
#include "resources/classes/class_resource.h"
#include "resources/classes/resource_natives.h"
#include "resources/files/binary_stream.h"
#include "resources/files/file_natives.h"
#include "resources/files/record_file.h"
#include "resources/tree/cmml_natives.h"
#include "runtime/lib/array_natives.h"
#include "runtime/lib/hash_natives.h"
#include "runtime/lib/object_natives.h"
#include "runtime/lib/process_natives.h"
#include "runtime/lib/string_natives.h"
#include "sound/sound_natives.h"

namespace lumov {

// A group missing from this list is not bound by this call, so a module that gains a new group
// needs a line here as well.
void BindKernelNatives() {
  BindNatives(ArrayNatives());
  BindNatives(ObjectNatives());
  BindNatives(SpriteObjectNatives());
  BindNatives(FileObjectNatives());
  BindNatives(ResourceObjectNatives());
  BindNatives(StringNatives());
  BindNatives(ProcessNatives());
  BindNatives(FrameStepNatives());
  BindNatives(SpriteNatives());
  BindNatives(GeneratorNatives());
  BindNatives(ProjectNatives());
  BindNatives(CmmlNatives());
  BindNatives(CustomResourceNatives());
  BindNatives(BuiltInResourceNatives());
  BindNatives(BinStreamNatives());
  BindNatives(ResourceStreamNatives());
  // Takes no group: the sound module binds for itself, at this place in the order.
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
  // Needs no window yet: these natives look up MainWindow() when a script calls them, and return
  // without effect if there is none.
  BindNatives(MouseManagerNatives());
  BindNatives(PageConstructionNatives());
}

}  // namespace lumov
