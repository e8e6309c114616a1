/*
 * Refuses an address at its first unfit byte; bytes from 0x80 up fail whether char is signed or
 * not.
 */
#include "platform/shell/browser_address.h"

namespace lumov {

bool IsOpenableAddress(std::string_view address) {
  if (address.empty() || address.front() == '-') return false;
  for (char c : address) {
    if (c <= ' ' || c >= 0x7F) return false;
  }
  return true;
}

}  // namespace lumov
