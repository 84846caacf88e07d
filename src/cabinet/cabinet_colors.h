#pragma once
// Attributes the cabinet drawing and its repaint share. A colour number used as an attribute is
// that foreground on black; times 16 it is black on that background.

#include "state/game_state.h"

namespace doralu {

// The few cells that differ between the two kinds of display take the monochrome form on every
// display that is not a colour one, a VGA with a monochrome monitor included.
inline bool CabinetInColor(const Game& game) {
  return IsColorDisplay(game.DisplayClass);
}

inline int OnBlack(int colorNumber) {
  return colorNumber;
}
inline int AsBackground(int colorNumber) {
  return colorNumber * 16;
}
// The centre bell's top on the trim: bell foreground on a trim background.
inline int BellOnTrim(const Game& game) {
  return game.trimColor * 16 + game.bellColor;
}
// Trim colour on the scheme's background (cabinet sides, handle bracket).
inline int TrimOnBackground(const Game& game) {
  return game.colorScheme.screen.backgroundAttr + game.trimColor;
}

}  // namespace doralu
