#pragma once
// Where the game's parts stand on the 80 x 25 screen, for the layers that draw them, the scorer
// that reads the payline back, and the front ends that read the screen as text. Rows and
// columns are 1-based, as everywhere in the game.

#include <array>

namespace doralu {

// The reel window: three reels of three columns each; the payline is the row whose digits
// are scored.
inline constexpr int kReelCount = 3;
inline constexpr int kReelWidth = 3;
inline constexpr std::array<int, kReelCount + 1> kReelColumns = {0, 18, 28, 38};  // reels 1..3
inline constexpr int PAYLINE_ROW = 13;
// The rows the reels scroll through: the four cells of the window and the row they enter by.
inline constexpr int kReelTopRow = 11;
inline constexpr int kReelBottomRow = 15;

// The player boxes: player k's box spans rows 3k + 2 .. 3k + 4 of columns 1..10, its middle
// row holding the score in columns 2..9.
inline constexpr int kMaxPlayers = 6;
inline constexpr int kPlayerBoxLeft = 1;
inline constexpr int kPlayerBoxRight = 10;
inline constexpr int kScoreColumn = 2;
inline constexpr int kScoreWidth = 8;
constexpr int PlayerBoxTop(int player) {
  return 3 * player + 2;
}
constexpr int PlayerBoxBottom(int player) {
  return 3 * player + 4;
}
constexpr int PlayerScoreRow(int player) {
  return 3 * player + 3;
}
// "C's turn" stands in the player column while the computer plays.
inline constexpr int kComputerTurnRow = 11;

// "Strike", "any key", "to spin": one label over three rows right of the cabinet.
inline constexpr int kSpinHintRow = 1, kSpinHintColumn = 73, kSpinHintRows = 3;

// The Setup window and its menu bar; every pull-down hangs from the row under the bar.
inline constexpr int kSetupTop = 3, kSetupLeft = 4, kSetupBottom = 22, kSetupRight = 77;
inline constexpr int kMenuBarRow = 4;
inline constexpr int kMenuBarLeft = 5;
inline constexpr int kPullDownTop = 5;  // top frame row; choice u stands on row 5 + u

// The winner display: rings around the middle of row 13, with "won" in it at the end.
inline constexpr int kWinnerRow = 13;
inline constexpr int kWonColumn = 39;

}  // namespace doralu
