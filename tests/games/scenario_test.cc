// Whole games through the headless runner: spins and their scores, F1, winner displays and the
// statistics window at the end of a game.
#include <string>

#include "scenario.h"

namespace doralu::testing {
namespace {

// Game 1 pays by the payline: three of a kind, a pair with the middle digit, or nothing.
int Payout(const std::string& payline) {
  static const std::string kTriples = "79845621";
  static const int kPoints[] = {25, 20, 16, 12, 10, 8, 4, 2};
  if (payline[0] == payline[1] && payline[1] == payline[2]) {
    const auto at = kTriples.find(payline[0]);
    if (at != std::string::npos) return kPoints[at];
  }
  return payline[1] == payline[0] || payline[1] == payline[2] ? 1 : 0;
}

std::string Payline(const pc::TextScreen& s) {
  return {static_cast<char>(s.cells[12][17].ch), static_cast<char>(s.cells[12][27].ch),
          static_cast<char>(s.cells[12][37].ch)};
}

TEST(Scenario, EachSpinStopsOnDigitsAndScoresThePayline) {
  for (const char* direction : {"Down", "Up"}) {
    SCOPED_TRACE(direction);
    SetupFile setup;
    setup.direction = direction;
    setup.points = "500";
    std::vector<std::string> actions;
    for (int spin = 0; spin < 6; ++spin) {
      actions.push_back("Space");
      actions.push_back("screen");
    }
    const auto result = Play(setup, actions);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(result.screens.size(), 6u);
    int score = 0;
    for (const pc::TextScreen& s : result.screens) {
      const std::string payline = Payline(s);
      for (char digit : payline) ASSERT_TRUE(digit >= '0' && digit <= '9') << payline;
      score += Payout(payline);
      EXPECT_EQ(RowText(s, 6, 2, 8),
                std::string(8 - std::to_string(score).size(), ' ') + std::to_string(score))
          << "after " << payline;
    }
  }
}

TEST(Scenario, F1SpinsBeforeTheFirstSpinAndShowsTheFiguresAfterIt) {
  SetupFile setup;
  const auto result = Play(setup, {"F1", "screen", "F1", "screen", "Esc", "screen"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 3u);
  // The first F1 spun; the start-up texts stay, since only other keys clear them.
  const pc::TextScreen& afterSpin = result.screens[0];
  EXPECT_EQ(RowText(afterSpin, 1, 2, 8), "F2=Setup");
  EXPECT_EQ(RowText(afterSpin, 1, 73, 6), "Strike");
  // The second opened the window: one player, one spin.
  const pc::TextScreen& window = result.screens[1];
  EXPECT_EQ(RowText(window, 2, 30, 25), "Stats - Num Reel Game One");
  EXPECT_EQ(RowText(window, 6, 30, 2), " 1");
  EXPECT_EQ(RowText(window, 12, 23, 35), "Press ESCape key to return to game.");
  // Escape brought the game screen back as it was.
  EXPECT_EQ(result.screens[2].cells, afterSpin.cells);
}

TEST(Scenario, AWinnerDisplayRunsToItsEndThenTheWindowMarksTheWinner) {
  // Game 2 from 1 point: every spin but "000" wins; three players, so player 1 wins.
  for (const char* adapter : {"vga", "mda"}) {
    SCOPED_TRACE(adapter);
    SetupFile setup;
    setup.game = "Two";
    setup.points = "1";
    setup.players = "Three";
    setup.playerCount = 3;
    const auto result =
        Play(setup, {"Space", "wait:5", "screen", "wait:40", "screen", "n"}, adapter);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(result.screens.size(), 2u);
    // Five seconds in (the spin, a second of the final score) the rings are being drawn on a
    // cleared screen.
    const pc::TextScreen& rings = result.screens[0];
    EXPECT_NE(RowText(rings, 1, 2, 8), "F2=Setup");
    EXPECT_EQ(rings.cells[0][10].ch, rings.cells[24][10].ch) << "ring 12 spans rows 1..25";
    EXPECT_EQ(rings.cells[12][39].attr, 0x00) << "the middle is never drawn before \"won\"";
    const pc::TextScreen& window = result.screens[1];
    const int frame = std::string(adapter) == "vga" ? 0x4F : 0x0F;
    EXPECT_EQ(RowText(window, 2, 28, 25), "Stats - Num Reel Game Two");
    expectCell(window, 6, 21, 0xFB, frame);
    EXPECT_EQ(RowText(window, 14, 20, 39), "Would you like to play again? (yes/no) ");
    EXPECT_NE(result.err.find("ended: program"), std::string::npos) << result.err;
  }
}

TEST(Scenario, OtherReelSetsCountSpinsButShowOnlyTheGameTime) {
  SetupFile setup;
  setup.reels = "Alpha";
  const auto result = Play(setup, {"Space", "screen", "F1", "screen", "Esc"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 2u);
  const pc::TextScreen& window = result.screens[1];
  EXPECT_EQ(RowText(window, 2, 28, 5), "     ");
  EXPECT_EQ(RowText(window, 12, 23, 35), "Press ESCape key to return to game.");
  EXPECT_EQ(RowText(window, 15, 18, 10), "Game time ");
}

}  // namespace
}  // namespace doralu::testing
