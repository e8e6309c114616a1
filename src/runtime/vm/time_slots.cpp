/*
 * Forwards slot starts and stops to the installed recorder, doing nothing where its function
 * pointer is null.
 */
#include "runtime/vm/time_slots.h"

namespace lumov {
namespace {

TTimeSlotRecorder recorder;

}  // namespace

void SetTimeSlotRecorder(const TTimeSlotRecorder& r) {
  recorder = r;
}

void TimeSlotStart(int slot) {
  if (recorder.start) recorder.start(slot);
}
void TimeSlotStop(int slot) {
  if (recorder.stop) recorder.stop(slot);
}

}  // namespace lumov
