#pragma once
// The values ZEL.DAT holds, apart from the game and the disk: read from the file's lines (which
// it never trusts: a field that is missing takes the display's default, a number the game cannot
// hold is brought into its range) and written back as the lines of a file that reads back to
// the same values.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "state/game_state.h"

namespace doralu {

struct SetupFileValues {
  SetupValues texts;  // the nine setup texts, 0..8
  int16_t bellColor = 0, titleColor = 0, trimColor = 0, playerCount = 1, reelDelay = 0;
  std::string playAgainstComputer;
  bool operator==(const SetupFileValues&) const = default;
};

// The values of a new file on the display class.
SetupFileValues DefaultSetupValues(int displayClass);

// The lines read from a file (the first ten count), on the display class.
SetupFileValues ParseSetupLines(std::span<const std::string> lines, int displayClass);

// The eleven lines the file is written as, the version last.
std::vector<std::string> SetupLinesOf(const SetupFileValues& values);

}  // namespace doralu
