#pragma once
// What the core's scenarios share besides the screen checks, the temporary directory and the
// headless run: the reel clicks among the tones, and the setup file of the colour defaults.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/headless_game.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace doralu::testing {

// Reel clicks (5000 Hz as the timer's divisor gives it) among the lines of `tones` output.
inline int CountClicks(std::string_view out) {
  int clicks = 0;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string_view::npos) end = out.size();
    const std::string line(out.substr(start, end - start));
    int frequency = 0;
    double ticks = 0;
    char rest = 0;
    if (std::sscanf(line.c_str(), "%d %lf%c", &frequency, &ticks, &rest) == 2 && frequency > 4900 &&
        frequency < 5100) {
      ++clicks;
    }
    start = end + 1;
  }
  return clicks;
}

// ZEL.DAT as written with the colour defaults.
inline const std::string kColorSetupFile = SetupFileText{}.Bytes();

}  // namespace doralu::testing
