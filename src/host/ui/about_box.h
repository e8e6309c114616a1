// The about box's contents: the open game's properties, the system's title
// and the two identification numbers, computed whenever the box is
// activated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumov {

// Where the box reads from. Unset hooks read empty texts and fingerprint 0.
struct TAboutSources {
  std::string (*projectParam)(std::string_view name) = nullptr;
  int32_t (*projectFingerprint)() = nullptr;
  int32_t (*kernelFingerprint)() = nullptr;
  // Kernel\banner.bmp below the program's folder exists.
  bool (*bannerExists)() = nullptr;
};
void SetAboutSources(const TAboutSources& sources);

struct TAboutBox {
  std::string title, version, author, mail, web, cond;  // LTitle ... LCond
  std::string appId;                                    // AppID
  std::string kernelId;                                 // kerID
  std::string labelTitle;                               // LabelTitle
  bool banner = false;                                  // Image1 shows the banner
};

// Fills the box (the activation of the window). Drawing the two numbers
// moves the shared random generator on.
TAboutBox ActivateAboutBox();

// The identification number of a fingerprint: the shared random generator is
// seeded with v XOR the seeding constant, four draws are dropped and the
// fifth is the answer.
int32_t DisplayNumber(int32_t v);

}  // namespace lumov
