// The terminal's sound: when it tries the audio device, and that no device is an ordinary case
// (the tones then ring the bell instead, as without sound).

#include "frontends/terminal/terminal_sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace frontends {
namespace {

TEST(TerminalSound, TriesTheDeviceOnlyWhereThePlayerIs) {
  const struct {
    Sound sound;
    const char* ssh;
    bool wanted;
  } cases[] = {
      {Sound::Auto, "", true},
      {Sound::Auto, "192.0.2.1 5000 192.0.2.2 22", false},
      {Sound::On, "192.0.2.1 5000 192.0.2.2 22", true},
      {Sound::Off, "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TerminalSoundWanted(c.sound, c.ssh), c.wanted) << int(c.sound) << " " << c.ssh;
}

TEST(TerminalSound, NoDeviceIsNoSoundAndNoError) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TerminalSound sound;
  EXPECT_FALSE(sound.playing());  // nothing is tried before the first tone
  sound.Play({880, 9, 0, 500'000}, 0);
  // The device never opens, and the tones after that are dropped.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end && !sound.failed())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(sound.failed());
  sound.Play({440, 9, 100'000, 500'000}, 100'000);
  EXPECT_FALSE(sound.playing());
  sound.Stop();
  sound.Stop();  // twice is harmless
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace frontends
