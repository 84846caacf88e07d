// The winner displays: the rings of the last wave, "won", Escape, monochrome colours and the
// visibility of the winner's symbol in Game 2.
#include <functional>
#include <string>

#include "games/winner_displays.h"
#include "support/game_rig.h"

namespace doralu::testing {
namespace {

using WinnerDisplay = void (*)(Game&);

// Calls check(row, column, cell) for every cell of ring k.
void ForRing(GameRig& rig, int k, const std::function<void(int, int, pc::Cell)>& check) {
  // The rings are centred on row 13, column 40, and grow by one row and three columns per step.
  // Ring 1 spans rows 12 to 14 and columns 36 to 44; ring 12 spans rows 1 to 25 and columns 3 to
  // 77, so it still fits an 80 by 25 screen.
  const int top = 13 - k, left = 39 - 3 * k, bottom = 13 + k, right = 41 + 3 * k;
  for (int c = left; c <= right; ++c) {
    check(top, c, rig.CellAt(top, c));
    check(bottom, c, rig.CellAt(bottom, c));
  }
  // The corners were visited with the top and bottom edges, so the sides leave them out.
  for (int r = top + 1; r < bottom; ++r) {
    check(r, left, rig.CellAt(r, left));
    check(r, right, rig.CellAt(r, right));
  }
}

// The symbol depends on both the player and the computer setting: player 2 appears as 'C' when
// playing as the computer and as '2' otherwise.
struct Winner {
  const char* name;
  int player;
  const char* computer;
  char symbol;
};
const Winner kWinners[] = {
    {"player 3", 3, "N", '3'}, {"the computer", 2, "Y", 'C'}, {"player 2", 2, "N", '2'}};

TEST(WinnerDisplay, RunsToTheEndWithTheWinnersRingsAndWon) {
  for (WinnerDisplay show : {&ShowGameOneWinner, &ShowGameTwoWinner}) {
    for (const Winner& w : kWinners) {
      SCOPED_TRACE(w.name);
      GameRig rig;
      rig.game.currentPlayer = static_cast<int16_t>(w.player);
      rig.game.playAgainstComputer = w.computer;
      rig.game.playerCount = 3;
      show(rig.game);
      // No key is scripted here, yet a display that runs to its end must leave Escape behind as
      // well.
      EXPECT_EQ(rig.game.winnerDisplayKey, "\x1B");
      for (int c = 39; c <= 41; ++c) expectCell(rig.Screen(), 13, c, "won"[c - 39], 15);
      for (int k = 1; k <= 12; ++k) {
        ForRing(rig, k, [&](int row, int column, pc::Cell cell) {
          EXPECT_EQ(cell.ch, w.symbol) << "row " << row << " column " << column;
          // Equal foreground and background halves, as in 0x44, would make the character
          // invisible.
          EXPECT_NE(cell.attr & 0x0F, (cell.attr >> 4) & 0x0F) << "the symbol must show";
        });
      }
      // Inside ring 1 only "won" was written.
      expectCell(rig.Screen(), 13, 37, ' ', rig.CellAt(13, 37).attr);
      expectCell(rig.Screen(), 13, 43, ' ', rig.CellAt(13, 43).attr);
    }
  }
}

TEST(WinnerDisplay, EscapeEndsItWithoutWon) {
  for (WinnerDisplay show : {&ShowGameOneWinner, &ShowGameTwoWinner}) {
    GameRig rig;
    rig.game.currentPlayer = 1;
    rig.host.deliverOnPoll = true;
    rig.host.skipPolls = 30;  // a few rings first
    // Space comes first to show that another key is read without ending the display.
    rig.host.Keys({kKeySpace, kKeyEsc});
    const uint64_t startUs = rig.machine.nowUs();
    show(rig.game);
    EXPECT_EQ(rig.game.winnerDisplayKey, "\x1B");
    EXPECT_NE(rig.TextAt(13, 39, 3), "won");
    EXPECT_TRUE(rig.host.ScriptDone());
    // Far less than a single wave with the three seconds of "won".
    EXPECT_LT(rig.machine.nowUs() - startUs, 3'000'000u);
  }
}

TEST(WinnerDisplay, MonochromeRingsAreNormalOrBrightWhite) {
  for (WinnerDisplay show : {&ShowGameOneWinner, &ShowGameTwoWinner}) {
    for (pc::Adapter adapter :
         {pc::Adapter::Mda, pc::Adapter::Hercules, pc::Adapter::EgaMono, pc::Adapter::VgaMono}) {
      GameRig rig(adapter);
      rig.game.currentPlayer = 1;
      // With no key scripted the display finishes, which leaves all twelve rings on the screen to
      // be checked.
      show(rig.game);
      for (int k = 1; k <= 12; ++k) {
        ForRing(rig, k, [&](int row, int column, pc::Cell cell) {
          EXPECT_TRUE(cell.attr == 7 || cell.attr == 15)
              << "row " << row << " column " << column << " attr " << int(cell.attr);
        });
      }
    }
  }
}

}  // namespace
}  // namespace doralu::testing
