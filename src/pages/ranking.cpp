/*
 * Gathers a script's ranking parameters and opens the web browser on an address that carries them
 * with an identification value. The script fills the list through SetParam; OpenBrowser then
 * checks the address and the allowance, computes the value from the raw parameters, builds the
 * encoded address, passes it on and empties the list. List, allowance, opener and fingerprints
 * share one state record, and both fingerprints have to be set before an opening for the value to
 * reflect them.
 */
#include "pages/ranking.h"

#include "platform/core/ascii_case.h"
#include "platform/core/clock.h"
#include "platform/core/kernel_context.h"
#include "resources/markup/message_port.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

constexpr int32_t kFullAllowance = 6;
// Ten seconds in ticks of ClockCounter, the unit in which lastOpening is kept.
constexpr int64_t kTenSeconds = 10 * kClockCounterFrequency;

// The identification key. The receiving page holds the same number.
constexpr uint32_t kIdentificationKey = 0x4C6D5631u;

// The allowance counts openings still left, not those used. Its clock starts when the record is
// made, as if an opening had just taken place.
struct TRankingState {
  TRankingParams params;
  int32_t allowance = kFullAllowance;
  int64_t lastOpening = ClockCounter();
  TBrowserOpener opener = nullptr;
  uint32_t projectFingerprint = 0;
  uint32_t kernelFingerprint = 0;
};

TRankingState& State() {
  return KernelValue<TRankingState, TKernelSlot::kRanking>();
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Writes two upper-case digits: 0x2F gives "%2F". The unsigned parameter keeps both indexes within
// 0 to 15 for bytes of 0x80 and above.
void AppendEscape(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// A key or a value: everything but the unreserved characters is escaped.
std::string EncodeComponent(std::string_view text) {
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      AppendEscape(out, c);
    }
  }
  return out;
}

// The script's address: its delimiters stay, bytes that cannot stand in an
// address (blanks, controls, quotes, bytes of double-byte text ...) are
// escaped, and a "%" that starts no escape becomes "%25".
std::string EncodeAddress(std::string_view url) {
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool plain =
        c > ' ' && c < 0x7F &&
        std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) == std::string_view::npos;
    // Both following characters must exist and be hex digits: "%41" stays, "%zz" becomes "%25zz",
    // and "%4" at the end becomes "%254".
    if (c == '%') plain = i + 2 < url.size() && IsHexDigit(url[i + 1]) && IsHexDigit(url[i + 2]);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      AppendEscape(out, c);
    }
  }
  return out;
}

// Reads arguments 2 and 3. A key already in the list, in whatever ASCII case, keeps its place and
// first spelling and takes the new value: Score=5 followed by score=7 leaves Score=7.
void SetParam(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  std::string key = ValueToText(*NativeArg(receiver, 2));
  std::string value = ValueToText(*NativeArg(receiver, 3));
  auto& params = State().params;
  for (auto& entry : params) {
    if (SameIgnoringAsciiCase(entry.first, key)) {
      entry.second = std::move(value);
      return;
    }
  }
  params.emplace_back(std::move(key), std::move(value));
}

void ClearParam(TValue*, int32_t, int32_t) {
  State().params.clear();
}

void OpenBrowser(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  TRankingState& state = State();
  std::string url = ValueToText(*NativeArg(receiver, 2));
  // A refused address uses up no allowance and leaves the parameters in the list, and so does a
  // refusal for lack of allowance.
  if (!url.starts_with("http://")) {
    ShowMessage(CatalogueText("URL must start with http://"));
    return;
  }
  int64_t now = ClockCounter();
  double elapsed = static_cast<double>(now - state.lastOpening) / static_cast<double>(kTenSeconds);
  // Both sides count steps of ten seconds. After three openings the allowance is 3, so it returns
  // to 6 in one go once more than 30 seconds have passed since the last; after six it takes more
  // than 60.
  if (elapsed > kFullAllowance - state.allowance) state.allowance = kFullAllowance;
  if (state.allowance <= 0) {
    ShowMessage(CatalogueText("Web Browser cannot be opened more than 6 times/min."));
    return;
  }
  // Spent before the opener runs; the opener's result is not looked at, so an opening counts
  // whatever it answers.
  --state.allowance;
  state.lastOpening = now;
  uint16_t id =
      RankingIdentification(state.params, state.projectFingerprint, state.kernelFingerprint);
  std::string address = RankingAddress(url, state.params, id);
  if (state.opener) {
    // The opener receives a view of a local string, so it must copy the address if it needs it
    // after returning.
    state.opener(address);
  } else {
    ConsolePrint("Web Browser: " + address);
  }
  // Each submission starts from an empty list, whether the address went to the opener or to the
  // console.
  state.params.clear();
}

}  // namespace

void SetProjectFingerprint(uint32_t fingerprint) {
  State().projectFingerprint = fingerprint;
}
uint32_t KernelFingerprint() {
  return State().kernelFingerprint;
}

void SetKernelFingerprint(uint32_t fingerprint) {
  State().kernelFingerprint = fingerprint;
}
void SetBrowserOpener(TBrowserOpener opener) {
  // Null is allowed and sends addresses to the console again.
  State().opener = opener;
}

// Identification value:
//   seed = key ^ (project * 0x9E3779B1) ^ (rotl(kernel, 16) * 0x85EBCA77)
//   per line KEY=VALUE, bytes b[0..n-1]:
//     h = seed; for each i: h = (h ^ (b[i] + ((i + 1) << 8))) * 0x01000193
//     line value = (h >> 16) ^ (h & 0xFFFF)
//   the value is the exclusive or of every line's value (0 without lines).
// All arithmetic is on unsigned 32-bit numbers.
uint16_t RankingIdentification(const TRankingParams& params, uint32_t projectFingerprint,
                               uint32_t kernelFingerprint) {
  // Swaps the two halves: 0x12345678 becomes 0x56781234.
  uint32_t rotated = (kernelFingerprint << 16) | (kernelFingerprint >> 16);
  uint32_t seed = kIdentificationKey ^ (projectFingerprint * 0x9E3779B1u) ^ (rotated * 0x85EBCA77u);
  uint16_t id = 0;
  for (const auto& [key, value] : params) {
    std::string line = key + "=" + value;
    // Every line starts from the same seed and the results are joined by exclusive or, so the
    // order of the parameters does not change the value.
    uint32_t h = seed;
    for (size_t i = 0; i < line.size(); ++i) {
      // Going through uint8_t keeps bytes of 0x80 and above positive: 0xE9 counts as 233, where a
      // signed char would spread its sign over the upper bits.
      uint32_t byte = static_cast<uint8_t>(line[i]);
      h = (h ^ (byte + (static_cast<uint32_t>(i + 1) << 8))) * 0x01000193u;
    }
    // Folds the upper half onto the lower: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
    id ^= static_cast<uint16_t>((h >> 16) ^ (h & 0xFFFF));
  }
  return id;
}

// Score=5 and Name=A B with id 7 append "?Score=5&Name=A%20B&ID=7"; an empty list appends only
// "?ID=" and the number.
std::string RankingAddress(std::string_view url, const TRankingParams& params, uint16_t id) {
  std::string address = EncodeAddress(url) + "?";
  for (const auto& [key, value] : params) {
    address += EncodeComponent(key) + "=" + EncodeComponent(value) + "&";
  }
  return address + "ID=" + std::to_string(id);
}

// This is the live list, not a copy: later script calls change it, and an opening empties it.
const TRankingParams& RankingParams() {
  return State().params;
}

// The opener and both fingerprints stay as they were set.
void ResetRanking() {
  TRankingState& state = State();
  state.params.clear();
  state.allowance = kFullAllowance;
  state.lastOpening = ClockCounter();
}

const TNativeGroup& RankingNatives() {
  static const TNativeGroup group = {
      {"Ranking", "_n_openBrowser", OpenBrowser},
      {"Ranking", "_n_setParam", SetParam},
      {"Ranking", "_n_clearParam", ClearParam},
  };
  return group;
}

}  // namespace lumov
