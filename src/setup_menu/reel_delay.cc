// The reel-delay entry: an instruction box and an entry box to the right of the Reels pull-down,
// and a five-character numeric field holding the current delay. The value typed is rounded to a
// whole number and limited to 0..10000; Esc keeps the delay as it was.

#include "setup_menu/reel_delay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "services/service_library.h"
#include "state/game_state.h"

namespace doralu {

namespace {

constexpr int kFieldWidth = 5;
constexpr int kMaxDelay = 10000;

void Write(Game& game, int row, int column, std::string_view text) {
  game.lib.LocateCursor(row, column);
  game.lib.PrintAtCursorMouseSafe(text, game.colorScheme.screen.windowTextAttr);
}

}  // namespace

void EnterReelDelay(Game& game) {
  ServiceLibrary& lib = game.lib;
  const ScreenScheme& screen = game.colorScheme.screen;
  lib.DrawFilledBox(screen.windowFillAttr, kBoxSingle, screen.windowFrameAttr, 0, 8, 43, 12, 76);
  Write(game, 9, 44, "To slow the reels down enter a");
  Write(game, 10, 44, "value from 0 to 10000. 0 is the");
  Write(game, 11, 44, "fastest. 10000 is the slowest.");
  lib.DrawFilledBox(screen.windowFillAttr, kBoxSingle, screen.windowFrameAttr, 0, 13, 43, 15, 76);
  Write(game, 14, 44, "Enter reel delay value: ");

  // The digits of the delay, without sign or leading blank, padded with blanks.
  std::string field = NumberText(game.reelDelay);
  if (!field.empty() && field[0] == ' ') field.erase(0, 1);
  field.resize(kFieldWidth, ' ');

  int usedLength = 0, exitKeyCode = 0;
  lib.EditField(field, usedLength, exitKeyCode, 1, 0, screen.windowTextAttr, screen.windowFrameAttr,
                14, 68);
  if (exitKeyCode == kExitEsc) return;

  // Limited before the conversion, so that no typed value can overflow the 16-bit delay.
  double value = RoundHalfEven(NumberValue(field));
  if (std::isnan(value)) value = 0;
  game.reelDelay = static_cast<int16_t>(std::clamp(value, 0.0, static_cast<double>(kMaxDelay)));
}

}  // namespace doralu
