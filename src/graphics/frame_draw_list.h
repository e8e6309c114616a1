// The frame the drawing natives build: the draw list the main window draws
// each frame, the drawing-frame flag that lets the natives append to it, and
// the frame surface text is measured on. The host owns the window and sets
// the flag and the surface; the graphics subsystem keeps them here so that the
// natives below the host can reach them.
#pragma once

#include "graphics/sprite_list.h"
#include "render/surface.h"

namespace lumov {

// The draw list: filled by the drawing natives during a drawing run, drawn and
// hit-tested by the main window, cleared before the next drawing run.
TSpriteList& FrameDrawList();

// Screen-drawing natives append only while this is set. The frame loop sets it
// for the last run of the root process in a frame and for a design step; it
// starts cleared until the host's main window sets it at creation.
bool DrawingFrame();
void SetDrawingFrame(bool drawing);

// The surface the frame is drawn on (the window's back surface or its
// off-screen surface), used to measure text; nullptr while there is none.
using TFrameSurfaceSource = TSurface* (*)();
void SetFrameSurfaceSource(TFrameSurfaceSource source);
TSurface* FrameSurface();

// Marks the owner of every sprite of the draw list as reachable, so that a
// collection run while sprites refer to their owners never frees one. The
// collector's root marking calls it.
void MarkDrawListOwners();

}  // namespace lumov
