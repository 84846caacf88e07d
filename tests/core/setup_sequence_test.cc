// What closing the Setup menu does to the running game, through the headless runner.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "screen_check.h"

namespace doralu {
namespace {

using testing::expectCell;
using testing::expectText;
using testing::kColorSetupFile;
using testing::RowText;
using testing::TempDir;

class SetupSequenceTest : public ::testing::Test {
 protected:
  frontends::HeadlessResult Run(std::vector<std::string> actions,
                                std::string_view setupFile = kColorSetupFile) {
    dir.Write("ZEL.DAT", setupFile);
    actions.insert(actions.begin(), {"--adapter", "vga"});
    return testing::RunGameIn(dir, actions);
  }

  TempDir dir;
};

TEST_F(SetupSequenceTest, LeavingTheMenuBringsBackTheGameScreen) {
  const auto result = Run({"screen", "F2", "Esc", "screen"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 2u);
  // The recolouring after the menu may change attributes, never characters.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(result.screens[1], row, 1, 80), RowText(result.screens[0], row, 1, 80))
        << "row " << row;
  }
}

TEST_F(SetupSequenceTest, MorePlayersStartANewGameWithTheirBoxes) {
  // Players menu, "Two".
  const auto result = Run({"screen", "F2", "P", "Down", "Enter", "Esc", "screen"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 2u);
  const pc::TextScreen& before = result.screens[0];
  const pc::TextScreen& after = result.screens[1];
  expectCell(before, 8, 1, ' ', 0x7F);
  expectCell(after, 5, 1, 201, 0x74);  // player 1: double line, current
  expectCell(after, 8, 1, 218, 0x70);  // player 2: single line
  expectCell(after, 10, 10, 217, 0x70);
  expectText(after, 6, 2, "       0", 0x70);
  expectText(after, 9, 2, "       0", 0x70);
}

TEST_F(SetupSequenceTest, AnotherGameRestartsTheScores) {
  // Sound menu, last choice "Game 2": every player starts at the points, 50.
  const auto result = Run({"F2", "S", "End", "Enter", "Esc", "screen"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  expectText(result.screens[0], 6, 2, "      50", 0x70);
  expectCell(result.screens[0], 8, 1, ' ', 0x7F);  // still one player
}

TEST_F(SetupSequenceTest, ReelSetBackToNumDrawsTheBoxAndStartsTheGame) {
  // A setup file with the Zel reel set: no trade-checks box, no reels, no scores.
  const std::string zelFile =
      "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Zel\"\r\n\"Down\"\r\n\"One\"\r\n"
      "\"One\"\r\n\"50\"\r\n\" 4\",\" 6\",\" 6\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";
  // Reels menu, first letter N: "Num".
  const auto result = Run({"screen", "F2", "R", "N", "Enter", "Esc", "screen"}, zelFile);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 2u);
  const pc::TextScreen& before = result.screens[0];
  const pc::TextScreen& after = result.screens[1];
  EXPECT_NE(RowText(before, 18, 16, 5), "Three");
  EXPECT_EQ(RowText(before, 13, 18, 3), "   ");
  EXPECT_EQ(RowText(before, 6, 2, 8), "        ");
  expectText(after, 18, 16, "Three", 0x70);
  expectText(after, 13, 18, "000", 0x0F);
  expectText(after, 6, 2, "       0", 0x70);
}

TEST_F(SetupSequenceTest, SoundActsAtOnceAndKeepsTheGame) {
  // Spin once, switch the sound off, spin again: the second spin is silent and the first
  // spin's score and the cleared labels stay.
  const auto result = Run({"Space", "screen", "tones", "F2", "S", "Down", "Enter", "Esc", "screen",
                           "time", "Space", "tones"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 2u);
  EXPECT_EQ(RowText(result.screens[1], 6, 2, 8), RowText(result.screens[0], 6, 2, 8));
  expectText(result.screens[1], 1, 2, std::string(8, ' '), 0x70);
  // The time line (the clock starts at 12:00:00) parts the first spin's tones from the second's.
  const std::size_t time = result.out.find("\n12:");
  ASSERT_NE(time, std::string::npos) << result.out;
  EXPECT_GE(testing::CountClicks(std::string_view(result.out).substr(0, time)), 90 * 3);
  EXPECT_EQ(testing::CountClicks(std::string_view(result.out).substr(time)), 0);
}

}  // namespace
}  // namespace doralu
