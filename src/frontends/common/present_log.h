#pragma once
// The moments a live front end put a picture on the screen, for the frame-pace benchmark: when
// DORALU_PRESENT_LOG names a file, each present appends one line "NS NOW CHANGED": the host's
// monotonic clock in nanoseconds, the emulated time in microseconds, and the emulated moment
// of the first change the picture shows (-1 when it shows none, as a blink). Without it,
// nothing is written.

#include <cstdint>

namespace pc {
class Machine;
}

namespace frontends {

class PresentLog {
 public:
  PresentLog();
  ~PresentLog();
  PresentLog(const PresentLog&) = delete;
  PresentLog& operator=(const PresentLog&) = delete;

  // Called right after a picture of the machine's screen went out.
  void Note(pc::Machine& machine);

 private:
  int fd_ = -1;
};

}  // namespace frontends
