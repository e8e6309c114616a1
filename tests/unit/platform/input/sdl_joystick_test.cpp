// Controllers through SDL's game-controller layer, played by a virtual
// joystick: a mapping given in SDL_GAMECONTROLLERCONFIG decides which raw
// button is A and which axis is the left stick, and a pad pulled out and
// plugged in again is found again.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/input/joystick_source.h"

namespace lumov {
namespace {

int AttachPad() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.naxes = 2;
  desc.nbuttons = 4;
  desc.vendor_id = 0x1234;
  desc.product_id = 0x5678;
  desc.name = "Lumov Test Pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(SdlJoystick, AMappingFromTheEnvironmentNamesTheButtonsAndHotPlugWorks) {
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  // SDL reads the variable once, when it first starts its joysticks (as in
  // the player, which is started with it set), so the pad's GUID is learnt
  // in a child process.
  char guid[64] = {};
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
      int first = AttachPad();
      if (first >= 0) {
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(first), guid, sizeof guid);
      }
    }
    ssize_t written = write(pipeEnds[1], guid, sizeof guid);
    _exit(written == static_cast<ssize_t>(sizeof guid) ? 0 : 1);
  }
  close(pipeEnds[1]);
  ASSERT_EQ(read(pipeEnds[0], guid, sizeof guid), static_cast<ssize_t>(sizeof guid));
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  guid[sizeof guid - 1] = 0;
  ASSERT_NE(guid[0], 0);
  // Raw button 3 is A, raw button 0 is Y; the stick's axes are swapped.
  std::string mapping =
      std::string(guid) + ",Lumov Test Pad,a:b3,b:b2,x:b1,y:b0,leftx:a1,lefty:a0,platform:Linux,";
  setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  int index = AttachPad();
  ASSERT_GE(index, 0) << SDL_GetError();

  {
    std::unique_ptr<TJoystickSource> source = MakeSdlJoystickSource();
    TJoystickReading r;
    ASSERT_TRUE(source->Read(0, r));
    EXPECT_EQ(r, (TJoystickReading{32768, 32768, 32767, 0})) << "at rest";
    SDL_Joystick* raw = SDL_JoystickOpen(index);
    ASSERT_NE(raw, nullptr);
    SDL_JoystickSetVirtualButton(raw, 3, 1);
    SDL_JoystickSetVirtualAxis(raw, 1, -32768);  // the stick full left
    SDL_JoystickSetVirtualAxis(raw, 0, 32767);   // and full down
    ASSERT_TRUE(source->Read(0, r));
    EXPECT_EQ(r.buttons, 1u) << "A is button 0";
    EXPECT_EQ(r.x, 0u);
    EXPECT_EQ(r.y, 65535u);
    EXPECT_EQ(r.z, 32767u);
    EXPECT_FALSE(source->Read(1, r)) << "there is one pad";

    SDL_JoystickClose(raw);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    EXPECT_FALSE(source->Read(0, r)) << "a pad pulled out cannot be read";
    index = AttachPad();
    ASSERT_GE(index, 0);
    ASSERT_TRUE(source->Read(0, r)) << "a pad plugged in again is found";
    EXPECT_EQ(r.buttons, 0u);
  }
  SDL_JoystickDetachVirtual(index);
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace lumov
