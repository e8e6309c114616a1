/*
 * Supplies the default sound switch for hosts that do not override it.
 */
#include "host/ui/player_ui_host.h"

#include "sound/sound_manager.h"

namespace lumov {

void TPlayerUiHost::SetSound(bool on) {
  SetSoundEnabled(on);
}

}  // namespace lumov
