#pragma once
// The moments a live front end put a picture on the screen, for the frame-pace benchmark: when
// DORALU_PRESENT_LOG names a file, each present appends one line "NS NOW CHANGED LEAST": the
// host's monotonic clock in nanoseconds, the emulated time in microseconds, the emulated moment
// of the first change the picture shows (-1 when it shows none, as a blink), and the fewest
// bytes a terminal could have sent for it: the UTF-8 bytes of the characters of the cells that
// differ from the picture before. Without it, nothing is written.

#include <cstdint>

#include "pc/host.h"
#include "pc/output_file.h"

namespace frontends {

class PresentLog {
 public:
  PresentLog();
  ~PresentLog();
  PresentLog(const PresentLog&) = delete;
  PresentLog& operator=(const PresentLog&) = delete;

  // Called right after a picture of the machine's screen, `shown`, went out.
  void Note(pc::Machine& machine, const pc::TextScreen& shown);

 private:
  pc::OutputFile log_;
  int fd_ = -1;          // log_'s, written a line at a time
  pc::TextScreen last_;  // the picture before, while logging
  bool haveLast_ = false;
};

}  // namespace frontends
