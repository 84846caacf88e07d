#pragma once
// The window's icon: the cabinet's left bell, the same cells the menu entry's icons show
// (dist/CMakeLists.txt draws those with the headless runner's png:3,12,4,6,SIZE).

#include "frontends/pictures/png_writer.h"

namespace frontends {

inline constexpr PictureArea kBellCells{3, 12, 4, 6, 64};

// Powers a PC of its own on (simulated time, a scratch directory), lets the program run until
// the cabinet stands and returns the bell's cells as a size x size picture. Empty
// (width 0) when the font is missing or no directory could be made.
Picture DrawBellIcon();

}  // namespace frontends
