// The main loop and the Setup sequence of F2. All game state lives in the Game the loop is
// handed; a new game is a fresh Game, so the loop just returns when one is wanted.
#include "program/main_loop.h"

#include <cctype>
#include <string>

#include "cabinet/cabinet.h"
#include "games/players.h"
#include "games/scoring.h"
#include "games/statistics.h"
#include "program/reels.h"
#include "services/service_library.h"
#include "setup_menu/setup_menu.h"
#include "state/color_scheme.h"
#include "state/game_state.h"
#include "state/geometry.h"
#include "state/keys.h"
#include "state/screen.h"

namespace doralu {
namespace {

bool IsComputersTurn(const Game& game) {
  return PlaysAgainstComputer(game.playAgainstComputer) && game.currentPlayer == 2 &&
         game.playerCount == 2;
}

// The start-up labels and the notice go with the first spin of a game.
void ClearStartLabels(Game& game) {
  ClearBlock(game, 1, 1, 2, 8);   // "F2=Setup"
  ClearBlock(game, 1, 3, 73, 7);  // "Strike", "any key", "to spin"
  game.lib.ClearArea(24, 18, 24, 63, KEEP_ATTRIBUTES);
}

void ClearScoresAndCounts(Game& game) {
  game.PlayerScores.fill(0);
  game.SpinCounts.fill(0);
}

bool PlayAgain(const Game& game) {
  return game.playAgainAnswer.size() == 1 &&
         std::toupper(static_cast<unsigned char>(game.playAgainAnswer[0])) == 'Y';
}

}  // namespace

void SpinAndScore(Game& game) {
  SpinReels(game);
  game.SpinCounts[game.currentPlayer] += 1;
  ScoreSpin(game);
}

void PassTurn(Game& game) {
  const ScreenScheme& screen = game.colorScheme.screen;
  if (game.playerCount > 1) {
    game.lib.WaitSeconds(1);
    MovePlayerHighlight(game, kBoxSingle, screen.panelTextAttr);
    game.currentPlayer += 1;
  }
  // The turn wraps after the last box drawn; never beyond the six players the tables hold.
  if (game.currentPlayer > NumberValue(game.playerCountText) || game.currentPlayer > kMaxPlayers) {
    game.currentPlayer = 1;
  }
  if (game.playerCount > 1) MovePlayerHighlight(game, kBoxDouble, screen.currentPlayerAttr);
}

void RunMainLoop(Game& game) {
  for (;;) {
    if (IsComputersTurn(game)) {
      game.lib.PrintAt("C's turn", 0, kComputerTurnRow, kScoreColumn,
                       game.colorScheme.screen.panelTextAttr);
      game.lib.WaitTicks(18);
    } else {
      ReadKey(game);
      switch (game.lastScanCode) {
        case kScanF1:
          if (game.SpinCounts[game.currentPlayer] > 0) {
            SaveScreen(game);
            game.statsByKey = 1;
            ShowStatistics(game);
            RestoreScreen(game);
            game.statsByKey = 0;
            continue;
          }
          break;  // no spin yet: F1 spins, and the start-up labels stay
        case kScanF2: RunSetupSequence(game); continue;
        case kScanF10: return;
        case kScanEsc: ExitToDos(game);
        default:
          if (game.SpinCounts[1] == 0) ClearStartLabels(game);
          break;
      }
    }

    SpinAndScore(game);
    if (game.winnerDisplayKey == "\x1B") {
      game.statsByKey = 0;
      ShowStatistics(game);
      if (PlayAgain(game)) return;
      ExitToDos(game);
    }
    PassTurn(game);
  }
}

void RunSetupSequence(Game& game) {
  SetupValues& current = game.CurrentSetup;
  SetupValues& started = game.GameSetup;

  PrepareColorMarks(game);
  game.bellColorAtMenu = game.bellColor;
  SaveScreen(game);
  OpenSetupMenu(game);
  RestoreScreen(game);
  RecolourBells(game);
  RecolourTrim(game);
  RecolourTitle(game);

  if (current[kPlayersSetup] != started[kPlayersSetup]) {
    ClearBlock(game, 5, 22, 1, 10);
    game.currentPlayer = 1;
    DrawPlayerBoxes(game);
    ClearScoresAndCounts(game);
    started[kPlayersSetup] = current[kPlayersSetup];
    if (current[kReelsSetup] == "Num") {
      FillReelWindow(game);
      InitScores(game);
    }
  }

  if (game.reelChanged == kReelSetChanged && current[kReelsSetup] == "Num" &&
      started[kReelsSetup] != current[kReelsSetup]) {
    ClearBlock(game, 18, 21, 15, 52);
    DrawTradeChecksBox(game);
    game.reelPos = {0, 5, 5, 5};
    game.spinStep = 1;
    game.fullTurnFlag = 0;
    FillReelWindow(game);
    started[kReelsSetup] = current[kReelsSetup];
    DrawPlayerBoxes(game);
    game.reelChanged = std::string("0");
    ClearScoresAndCounts(game);
    InitScores(game);
  }

  if (current[kReelsSetup] != "Num") return;

  if (started[kGameSetup] != current[kGameSetup] ||
      current[kPointsSetup] != started[kPointsSetup]) {
    game.currentPlayer = 1;
    DrawPlayerBoxes(game);
    InitScores(game);
    game.SpinCounts.fill(0);
    FillReelWindow(game);
    started[kGameSetup] = current[kGameSetup];
    started[kPointsSetup] = current[kPointsSetup];
  }
}

}  // namespace doralu
