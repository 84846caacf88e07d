#pragma once
// The speaker's tones for the terminal front end, through the machine's audio device with the
// window's synthesis (tone_synth.h). SDL2 is loaded with dlopen, and only on a thread of its own
// that starts at the first tone: the terminal starts as quickly as without sound, and a machine
// without SDL2 or without an audio device simply has none. That thread also feeds the device, so
// the terminal's waits never wake up for the sound.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "frontends/common/options.h"
#include "pc/host.h"

namespace frontends {

// Whether to try the audio device at all: always for on, never for off, and for auto only in a
// session on this machine (no SSH_CONNECTION: over ssh the device is the far machine's, not the
// player's).
bool TerminalSoundWanted(Sound sound, std::string_view sshConnection);

class TerminalSound {
 public:
  TerminalSound() = default;
  ~TerminalSound();
  TerminalSound(const TerminalSound&) = delete;
  TerminalSound& operator=(const TerminalSound&) = delete;

  // A tone at emulated moment nowUs (the machine's clock when the program set the timer).
  // The first one starts the thread that opens the device.
  void Play(const pc::Tone& tone, uint64_t nowUs);
  // True once the device is open and plays the tones; until then, and when it cannot be
  // opened, the terminal bell stands in.
  bool playing() const;
  // True once the device could not be opened (no SDL2, no audio device): tones are dropped.
  bool failed() const;
  // Closes the device and ends the thread; safe to call twice.
  void Stop();

 private:
  enum class State : uint8_t { Idle, Opening, Open, Failed };
  using Clock = std::chrono::steady_clock;
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  State state_ = State::Idle;
  bool stop_ = false;
  std::vector<pc::Tone> pending_;
  // The emulated clock as last seen, to follow it between tones (a live clock runs with the
  // host's time).
  uint64_t seenUs_ = 0;
  Clock::time_point seenAt_{};
  std::thread thread_;
};

}  // namespace frontends
