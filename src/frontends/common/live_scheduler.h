#pragma once
// When a live front end (terminal, window, web page) shows the emulated screen and when it
// wakes up: one rule for all of them, so that each host keeps only its event pump and its wait
// call. At most one picture a frame of the monitor; a wake-up at the first of the program's
// moment, the next key repeat, the next blink, a change not yet shown (at the next frame), the
// speaker's next top-up and the host's own (a terminal's Esc delay, a quick click's hold).
// Every time is the machine's emulated time, which a live clock keeps on the host's.

#include <cstdint>

#include "pc/host.h"

namespace frontends {

class LiveScheduler {
 public:
  // How long the audio queue may go without topping up: well inside its 20 ms low mark.
  static constexpr uint64_t kAudioTopUpUs = 10'000;

  explicit LiveScheduler(uint64_t frameUs) : frameUs_(frameUs) {}

  // Whether a live host hands over the input that came in at this idle point: at every one,
  // as a PC's keyboard and mouse interrupt the program whatever it does. A keystroke check or
  // a program computing finds the key in the buffer, so a program that flushes its type-ahead
  // before a key wait drops the keys typed meanwhile (during a spin), as on a PC. (A headless
  // host delivers a scripted key when the program reads an empty keyboard, so scripts keep
  // their meaning.)
  static bool TakesInput(const pc::IdleRequest& request);
  // Whether the host's Idle hands back to the program at nowUs: its moment came, or input
  // reached the PC (a program computing does not look at the input before its time).
  static bool Returns(const pc::IdleRequest& request, uint64_t nowUs, bool delivered);

  // Whether a picture may go out at nowUs: the first, or one a frame after the last.
  bool FrameDue(uint64_t nowUs) const;
  // A picture went out at nowUs.
  void Presented(uint64_t nowUs);

  // What else is due, as the host sees it (kNever: nothing).
  struct Due {
    bool stale = false;              // the screen changed after the last picture
    uint64_t repeatUs = pc::kNever;  // the next key repeat
    uint64_t blinkUs = pc::kNever;   // the next change of the blink phase shown
    bool speaker = false;            // the speaker needs the host (SpeakerBusy)
    uint64_t hostUs = pc::kNever;    // the host's own
  };
  // The emulated moment to wake up at, for input or else then (kNever: for input only).
  uint64_t WakeAt(const pc::IdleRequest& request, uint64_t nowUs, const Due& due) const;

 private:
  uint64_t frameUs_;
  bool presented_ = false;
  uint64_t lastPresentUs_ = 0;
};

}  // namespace frontends
