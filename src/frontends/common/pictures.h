#pragma once
// What the headless runner asks of pictures of the screen, and what the window front end, which
// draws them, is given: plain records shared by the two.

#include <cstdint>

#include "pc/host.h"

namespace frontends {

// The part of the screen a picture shows: rows x columns cells from (row, column), 1-based,
// centred on a black square scaled to size x size pixels (an icon). rows = 0: the whole
// screen at its own 720 x 400.
struct PictureArea {
  int row = 1, column = 1, rows = 0, columns = 0, size = 0;
  bool operator==(const PictureArea&) const = default;
};

// The screen at an emulated moment, one frame of a `gif:` recording.
struct RecordedScreen {
  pc::TextScreen screen;
  uint64_t atUs = 0;
  bool operator==(const RecordedScreen&) const = default;
};

}  // namespace frontends
