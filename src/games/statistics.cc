// The statistics window. Game 1 reports money (a spin costs five cents, a trade check is worth
// five cents), Game 2 the average points taken off per spin; every game shows the time played.
// At the end of a game the winner gets a check mark and the player is asked to play again.
#include "games/statistics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "services/service_library.h"
#include "state/game_state.h"
#include "state/keys.h"
#include "state/screen.h"

namespace doralu {

namespace {

constexpr int kCentsPerUnit = 5;  // one spin, one trade check
constexpr int kSecondsPerDay = 24 * 3600;

void WriteAt(Game& game, int row, int column, std::string_view text, int attr) {
  game.lib.LocateCursor(row, column);
  game.lib.PrintAtCursor(text, attr);
}

void WriteCentred(Game& game, int row, int centre, std::string_view text, int attr) {
  WriteAt(game, row, centre - static_cast<int>(text.size()) / 2, text, attr);
}

// The picture for a money amount, by its size.
std::string MoneyPicture(float amount) {
  struct Range {
    float low, high;
    const char* picture;
  };
  static constexpr Range kRanges[] = {
      {0.0f, 0.99f, "$$.##"},
      {1.0f, 9.99f, "$$#.##"},
      {10.0f, 99.99f, "$$##.##"},
      {100.0f, 999.99f, "$$###.##"},
      {1000.0f, 9999.99f, "$$####.##"},
      {10000.0f, 99999.99f, "$$#####.##"},
      {100000.0f, 1000000.0f, "$$######.##"},
  };
  for (const Range& range : kRanges) {
    if (amount >= range.low && amount <= range.high) return range.picture;
  }
  return "$$#######.##";
}

std::string MoneyText(Game& game, float amount) {
  std::string picture = MoneyPicture(amount);
  game.lib.FormatPicture(NumberText(amount), picture);
  return picture;
}

// Draws a box with its drop shadow: right of it two columns, below it one row.
void DrawShadowedBox(Game& game, int top, int left, int bottom, int right, int shadowBottom,
                     int shadowRight) {
  const ScreenScheme& scheme = game.colorScheme.screen;
  game.lib.DrawFilledBox(scheme.windowFillAttr, kBoxSingle, scheme.windowFrameAttr, 0, top, left,
                         bottom, right);
  game.lib.FillAreaAttributeMouseSafe(top + 1, right + 1, shadowBottom, right + 2, SHADOW_ATTR);
  game.lib.FillAreaAttributeMouseSafe(shadowBottom, left + 1, shadowBottom, shadowRight,
                                      SHADOW_ATTR);
}

void WriteTitle(Game& game, int column, std::string_view gameWord) {
  game.lib.SetCursorVisible(false);
  WriteAt(game, 2, column,
          "Stats - " + game.CurrentSetup[kReelsSetup] + " Reel" + " Game " + std::string(gameWord),
          game.colorScheme.screen.promptAttr);
}

void ShowGameOneFigures(Game& game, int n) {
  const int attr = game.colorScheme.screen.windowFrameAttr;
  DrawShadowedBox(game, 3, 12, n + 7, 69, n + 8, 69);
  WriteTitle(game, 30, "One");
  std::string label;
  for (int p = 1; p <= n; ++p) {
    const int row = p + 5;
    const float spins = game.SpinCounts[p];
    WriteAt(game, row, 18, NumberText(p), attr);
    WriteCentred(game, row, 31, NumberText(spins), attr);
    // Amounts are whole cents, so the picture ranges meet them exactly.
    const double actionCents = static_cast<double>(spins) * kCentsPerUnit;
    const double netCents = game.PlayerScores[p] * kCentsPerUnit - actionCents;
    const float action = static_cast<float>(actionCents / 100.0);
    const float net = static_cast<float>(netCents / 100.0);
    WriteCentred(game, row, 43, MoneyText(game, action), attr);
    const bool inTheHole = net < 0;
    WriteCentred(game, row, inTheHole ? 57 : 59, MoneyText(game, net), attr);
    label = inTheHole ? "In the Hole" : " Total Wins";
  }
  WriteAt(game, 4, 17, "Player      Spins       Action       " + label, attr);
}

std::string AverageText(float points, double score, float spins) {
  // A player without a spin has nothing taken off yet.
  if (spins <= 0) return NumberText(0);
  if (score == 0) return NumberText(points / spins);
  const float taken = static_cast<float>(points - score);
  if (taken > 0 && taken < spins) return "less than 1";
  return NumberText(taken / spins);
}

void ShowGameTwoFigures(Game& game, int n) {
  const int attr = game.colorScheme.screen.windowFrameAttr;
  DrawShadowedBox(game, 3, 18, n + 7, 62, n + 8, 62);
  WriteTitle(game, 28, game.CurrentSetup[kGameSetup]);
  WriteAt(game, 4, 21, "Player      Spins      Avg./points/spin", attr);
  const float points = static_cast<float>(NumberValue(game.CurrentSetup[kPointsSetup]));
  for (int p = 1; p <= n; ++p) {
    const int row = p + 5;
    const float spins = game.SpinCounts[p];
    WriteAt(game, row, 22, NumberText(p), attr);
    WriteCentred(game, row, 35, NumberText(spins), attr);
    WriteCentred(game, row, 52, AverageText(points, game.PlayerScores[p], spins), attr);
  }
}

void ShowGameTime(Game& game, int n) {
  DrawShadowedBox(game, n + 10, 18, n + 12, 62, n + 13, 64);
  int32_t elapsed = game.lib.ParseClock(game.lib.TimeText()) - game.gameStartTime;
  // Past midnight the clock starts again from 0; the game began the day before.
  if (elapsed < 0) elapsed += kSecondsPerDay;
  WriteAt(game, n + 14, 18,
          "Game time " + game.lib.FormatClock(elapsed) + " hours, minutes and seconds",
          game.colorScheme.screen.promptAttr);
}

void AskPlayAgain(Game& game, int n, int checkColumn) {
  const int attr = game.colorScheme.screen.windowFrameAttr;
  if (checkColumn > 0) WriteAt(game, game.winnerNumber + 5, checkColumn, "\xFB", attr);
  int exitKeyCode = 0;
  do {
    game.playAgainAnswer = "Y";
    game.lib.AskYesNo(game.playAgainAnswer, "Would you like to play again? (yes/no) ", exitKeyCode,
                      attr, attr, n + 11, 20);
  } while (exitKeyCode != kExitEnter);
}

}  // namespace

void ShowStatistics(Game& game) {
  InitScreenMode(game);
  const int n = std::clamp<int>(game.playerCount, 0, 6);
  const bool numReels = game.CurrentSetup[kReelsSetup] == "Num";
  const std::string& which = game.CurrentSetup[kGameSetup];
  int checkColumn = 0;
  if (numReels && which == "One") {
    ShowGameOneFigures(game, n);
    checkColumn = 17;
  } else if (numReels && which == "Two") {
    ShowGameTwoFigures(game, n);
    checkColumn = 21;
  }
  ShowGameTime(game, n);

  if (game.statsByKey == 1) {
    WriteAt(game, n + 11, 23, "Press ESCape key to return to game.",
            game.colorScheme.screen.windowFrameAttr);
    do {
      ReadKey(game);
    } while (game.lastScanCode != kScanEsc);
    return;
  }
  AskPlayAgain(game, n, checkColumn);
}

}  // namespace doralu
