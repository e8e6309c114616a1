// Numbered time slots that code all over the kernel brackets with start and
// stop calls. The time analyzer of the loading window (host/ui) records them
// once it is installed; until then (and in tools without it) the brackets
// cost a test of a pointer.
//
// Slots in use: 0 the whole measurement; 1 forgetting script references
// before a page loads; 10 tokenizing and parsing one class; 45, 46, 47 the
// frame loop's script part, drawing part and root-process run; 48, 49, 50 the
// main window's draw; 60 ... 65 loading a page; 66 reading resource markup;
// 70, 72 snippet evaluation and its run.
#pragma once

namespace lumov {

struct TTimeSlotRecorder {
  void (*start)(int slot) = nullptr;
  void (*stop)(int slot) = nullptr;
};
void SetTimeSlotRecorder(const TTimeSlotRecorder& recorder);

void TimeSlotStart(int slot);
void TimeSlotStop(int slot);

}  // namespace lumov
