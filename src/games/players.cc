// The player boxes: player k's box spans rows 3k + 2 .. 3k + 4 of columns 1..10, its middle
// row holding the score. The player whose turn it is has a double-line box in its own colour.
#include "games/players.h"

#include <algorithm>

#include "services/service_library.h"
#include "state/game_state.h"
#include "state/geometry.h"
#include "state/screen.h"

namespace doralu {

namespace {

void DrawPlayerBox(Game& game, int player, int boxStyle, int attr) {
  if (player < 1 || player > kMaxPlayers) return;
  game.lib.DrawBoxOutline(PlayerBoxTop(player), kPlayerBoxLeft, PlayerBoxBottom(player),
                          kPlayerBoxRight, boxStyle, attr);
}

}  // namespace

void DrawPlayerBoxes(Game& game) {
  const ScreenScheme& scheme = game.colorScheme.screen;
  game.playerCountText = NumberText(game.playerCount);
  DrawPlayerBox(game, 1, kBoxDouble, scheme.currentPlayerAttr);
  const int players = std::min<int>(game.playerCount, kMaxPlayers);
  for (int p = 2; p <= players; ++p) DrawPlayerBox(game, p, kBoxSingle, scheme.panelTextAttr);
}

void MovePlayerHighlight(Game& game, int boxStyle, int attr) {
  // Back at the person's turn, "C's turn" goes.
  if (PlaysAgainstComputer(game.playAgainstComputer) && game.currentPlayer == 1)
    ClearBlock(game, kComputerTurnRow, kComputerTurnRow, kScoreColumn, kScoreWidth);
  DrawPlayerBox(game, game.currentPlayer, boxStyle, attr);
}

void AskPlayAgainstComputer(Game& game) {
  ServiceLibrary& lib = game.lib;
  const ScreenScheme& scheme = game.colorScheme.screen;
  lib.DrawFilledBox(scheme.windowFillAttr, kBoxSingle, scheme.windowFrameAttr, 0, 5, 26, 7, 56);
  // The open Players menu shows One as chosen while the question stands.
  lib.FillAreaAttributeOnPage(6, 59, 6, 65, scheme.inputFieldAttr, 255);

  game.playAgainstComputer = "Y";
  int exitKeyCode = 0;
  lib.AskYesNo(game.playAgainstComputer, "Play against me? (yes/no) ", exitKeyCode,
               scheme.windowTextAttr, scheme.windowTextAttr, 6, 28);
  if (exitKeyCode == kExitEsc) {
    // Escape declines: the default "Y" must not stay behind with one player.
    game.playAgainstComputer = "N";
    return;
  }
  if (PlaysAgainstComputer(game.playAgainstComputer)) {
    game.playerCount = 2;
    game.CurrentSetup[kPlayersSetup] = "Com";
    lib.FillAreaAttributeOnPage(6, 59, 6, 65, scheme.windowTextAttr, 255);
    lib.FillAreaAttributeOnPage(7, 59, 7, 65, scheme.inputFieldAttr, 255);
  }
  lib.WaitTicks(14);
}

}  // namespace doralu
