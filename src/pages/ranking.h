// Ranking submission: a script collects parameters and asks the kernel to
// open the web browser on an address that carries them as a query, followed
// by an identification value that lets the receiving page tell whether the
// parameters come from an untouched game and kernel. At most six openings in
// a row; the allowance is full again once more than ten seconds per opening
// used have passed since the last one.
//
// Keys and values are percent-encoded in the address (every byte but ASCII
// letters, digits and "-._~"), so no value can add or change a parameter; the
// identification value covers the lines KEY=VALUE as the script gave them.
//
// The browser is opened through an opener hook: unset (headless runs, tests)
// the address is only written to the console; a player with a window installs
// one (host/ui/browser_opening.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/vm/native_table.h"

namespace lumov {

// _n_setParam, _n_clearParam, _n_openBrowser (registration row 24).
const TNativeGroup& RankingNatives();

// The fingerprints the identification value is keyed with: the project's
// (set by the project loader) and the kernel's (set at boot).
void SetProjectFingerprint(uint32_t fingerprint);
void SetKernelFingerprint(uint32_t fingerprint);
uint32_t KernelFingerprint();

using TBrowserOpener = bool (*)(std::string_view address);
void SetBrowserOpener(TBrowserOpener opener);

using TRankingParams = std::vector<std::pair<std::string, std::string>>;

// The 16-bit identification value of the parameter lines under the two
// fingerprints. The receiving page computes the same: see ranking.cpp.
uint16_t RankingIdentification(const TRankingParams& params, uint32_t projectFingerprint,
                               uint32_t kernelFingerprint);
// url, "?", every KEY=VALUE (encoded) followed by "&", then "ID=" and id.
std::string RankingAddress(std::string_view url, const TRankingParams& params, uint16_t id);

// The parameter list as it stands (for tests and the debugger).
const TRankingParams& RankingParams();
// Empties the list and gives back the full allowance, timed from now.
void ResetRanking();

}  // namespace lumov
