// What the Num reel set shows in the cabinet before the first spin: the trade-checks box in the
// lower cabinet and the first four cells of each reel strip in the reel window.

#include <cstddef>
#include <string>

#include "cabinet/cabinet.h"
#include "services/service_library.h"
#include "state/game_state.h"
#include "state/geometry.h"

namespace doralu {

void DrawTradeChecksBox(Game& game) {
  const ScreenScheme& screen = game.colorScheme.screen;
  const auto& text = game.TradeChecksText;
  for (int i = 1; i <= 4; ++i) game.lib.PrintAt(text[i], 0, 17 + i, 16, screen.panelTextAttr);
  game.lib.PrintAt(text[5], 0, 22, 16, screen.panelTextAttr);
  // The symbol digits of each line, highlighted over the lines just drawn.
  for (int i = 0; i < 4; ++i) {
    game.lib.PrintAt(text[6 + i], 0, 18 + i, 24, screen.currentPlayerAttr);
    game.lib.PrintAt(text[10 + i], 0, 18 + i, 51, screen.currentPlayerAttr);
  }
}

void FillReelWindow(Game& game) {
  for (int reel = 1; reel <= kReelCount; ++reel) {
    for (int cell = 1; cell <= 4; ++cell) {
      const char ch = static_cast<char>(game.ReelStrip[reel][cell] & 0xFF);
      game.lib.PrintAt(std::string(3, ch), 0, 11 + cell, kReelColumns[static_cast<size_t>(reel)],
                       game.colorScheme.screen.brightTextAttr);
    }
  }
}

}  // namespace doralu
