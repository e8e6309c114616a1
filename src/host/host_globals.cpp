/*
 * Script globals are reached by name through the root of the resource tree. The readers and the
 * integer setter all go through GlobalCell, whose nullptr turns a read into 0 or false and a write
 * into nothing.
 */
#include "host/host_globals.h"

#include "graphics/frame_draw_list.h"
#include "resources/tree/resource.h"

namespace lumov {

TValue* GlobalCell(std::string_view name) {
  TResource* root = RootResource();
  TResource* global = root ? root->Lookup(name) : nullptr;
  return global ? global->ValueRef() : nullptr;
}

void SetGlobalInt(std::string_view name, int32_t value) {
  if (TValue* cell = GlobalCell(name)) SetInt(*cell, value);
}

int32_t GlobalInt(std::string_view name) {
  TValue* cell = GlobalCell(name);
  return cell ? ValueToInt(*cell) : 0;
}

bool GlobalTrue(std::string_view name) {
  TValue* cell = GlobalCell(name);
  return cell && IsTrue(*cell);
}

void SetHostDrawingFrame(bool drawing) {
  HostState().drawingFrame = drawing;
  SetDrawingFrame(drawing);
}

}  // namespace lumov
