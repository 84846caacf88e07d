#pragma once
// The host's time as a live machine counts it: the one place where the host's monotonic clock
// is read. A reading earlier than the last one (a virtual machine's or a faking library's
// clock stepping back) counts as no time passed, so nothing waits for the host to catch up
// again. Pause and Resume take time out of the program's count (a hidden page, a stopped
// process, a terminal too small to play in): the emulated clock stands still from the moment
// the program last read it, and goes on from there, never jumping by the time away.

#include <cstdint>

namespace pc {

class HostClock;

class LiveClock {
 public:
  explicit LiveClock(HostClock& host);

  // The host's monotonic time in microseconds, never earlier than the last reading: for the
  // hosts' own timers (frames, key sequences) as much as for the program.
  uint64_t HostUs();
  // Host microseconds that counted for the program since StartAt, pauses left out.
  uint64_t ElapsedUs();
  // The count is elapsedUs from now on.
  void StartAt(uint64_t elapsedUs);

  // Pauses nest: the clock runs again at the last Resume. A Resume without a Pause does
  // nothing.
  void Pause();
  void Resume();
  bool paused() const { return pauses_ > 0; }
  // The pauses begun so far (outermost ones), for a record of them.
  uint32_t pausesBegun() const { return pausesBegun_; }

  // The process was stopped and continued (SIGCONT): every live clock counts the time since
  // it was last read as a pause, so a game stopped in the middle of anything goes on where it
  // stood. Safe from a signal handler.
  static void NoteContinued();
  // The SIGCONTs so far, for a record of the pauses.
  static uint32_t continues();

  void SleepUs(uint64_t us);
  HostClock& host() { return *host_; }

 private:
  HostClock* host_;
  uint64_t lastRawUs_ = 0;  // the host's last reading
  uint64_t backUs_ = 0;     // the steps back absorbed so far
  int64_t originUs_ = 0;    // HostUs() at a count of 0
  uint64_t lastElapsedUs_ = 0;
  int pauses_ = 0;
  uint32_t pausesBegun_ = 0;
  uint32_t continuesSeen_ = 0;
};

}  // namespace pc
