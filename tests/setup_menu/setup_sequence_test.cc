// Whole scenarios through the headless runner: the Setup menu opened with F2 from a running
// game, and what the game does once the menu is left.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "support/headless_game.h"
#include "support/screen.h"

namespace doralu::testing {
namespace {

class SetupSequence : public ::testing::Test {
 protected:
  // Runs the game in a fresh directory (its setup file is created first) with the actions.
  frontends::HeadlessResult Run(std::vector<std::string> actions,
                                std::vector<std::string> options = {}) {
    options.insert(options.end(), actions.begin(), actions.end());
    frontends::HeadlessResult result = RunGameIn(dir_, options);
    EXPECT_EQ(result.exitStatus, frontends::kExitOk) << result.err;
    return result;
  }

  TempDir dir_;
};

// The cells of rows top..bottom, columns left..right.
std::vector<pc::Cell> Block(const pc::TextScreen& screen, int top, int left, int bottom,
                            int right) {
  std::vector<pc::Cell> cells;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) cells.push_back(screen.cells[r - 1][c - 1]);
  }
  return cells;
}

TEST_F(SetupSequence, LeavingTheMenuBringsBackTheGameScreen) {
  const auto result = Run({"screen", "F2", "screen", "S", "Esc", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 3u);
  EXPECT_EQ(RowText(result.screens[1], 4, 7, 5), "Sound");
  // Every character is back; the cabinet's colours are repainted, which may set attributes.
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(RowText(result.screens[2], r, 1, 80), RowText(result.screens[0], r, 1, 80))
        << "row " << r;
  }
}

TEST_F(SetupSequence, ChangingPlayersStartsANewGameWithTheirBoxes) {
  const auto result = Run({"screen", "F2", "P", "Down", "Enter", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 2u);
  EXPECT_NE(result.screens[0].cells[7][0].ch, 0xDA);  // one box at first
  EXPECT_EQ(result.screens[1].cells[7][0].ch, 0xDA);  // player 2's box from row 8
  EXPECT_EQ(result.screens[1].cells[4][0].ch, 0xC9);  // player 1's box highlighted
}

TEST_F(SetupSequence, PlayingAgainstTheComputerMakesTwoPlayers) {
  const auto result = Run({"F2", "P", "Enter", "y", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(result.screens[0].cells[7][0].ch, 0xDA);
}

TEST_F(SetupSequence, Game2RestartsTheScoresAtThePoints) {
  const auto result = Run({"screen", "F2", "S", "End", "Enter", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 2u);
  EXPECT_EQ(RowText(result.screens[0], 6, 2, 8), "       0");
  EXPECT_EQ(RowText(result.screens[1], 6, 2, 8), "      50");
}

TEST_F(SetupSequence, SoundAloneKeepsScoresAndReels) {
  const auto result = Run({"Space", "screen", "F2", "S", "O", "Enter", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 2u);
  // Player box and score, and the reel window, as the spin left them.
  EXPECT_EQ(Block(result.screens[1], 5, 1, 7, 10), Block(result.screens[0], 5, 1, 7, 10));
  EXPECT_EQ(Block(result.screens[1], 11, 20, 15, 60), Block(result.screens[0], 11, 20, 15, 60));
}

TEST_F(SetupSequence, SavedSettingsSurviveANewGameUnsavedOnesDoNot) {
  const auto saved =
      Run({"F2", "S", "O", "Enter", "V", "Enter", "Esc", "F10", "F2", "V", "screen"});
  ASSERT_EQ(saved.screens.size(), 1u);
  EXPECT_EQ(RowText(saved.screens[0], 7, 62, 3), "Off");

  // Sound On chosen but not saved: F10 reads the file again.
  const auto unsaved = Run({"F2", "S", "Enter", "Esc", "F10", "F2", "V", "screen"});
  ASSERT_EQ(unsaved.screens.size(), 1u);
  EXPECT_EQ(RowText(unsaved.screens[0], 7, 62, 3), "Off");
}

TEST_F(SetupSequence, SaveOnAWriteProtectedDiskRetriesAfterAKey) {
  Run({"Esc"});  // the first start creates the setup file
  const auto result =
      Run({"F2", "S", "O", "Enter", "V", "Enter", "screen", "Space", "screen", "Esc", "Esc"},
          {"--write-protect", "1"});
  ASSERT_EQ(result.screens.size(), 2u);
  EXPECT_EQ(RowText(result.screens[0], 9, 14, 23), "Door Open/Write Protect");
  // After the key the box is gone, the file written and the menu back on its bar.
  EXPECT_EQ(RowText(result.screens[1], 9, 14, 23), std::string(23, ' '));
  EXPECT_NE(result.screens[1].cells[4][51].ch, 0xDA);
  std::ifstream file(dir_.path() / "ZEL.DAT");
  std::string first;
  std::getline(file, first);
  EXPECT_EQ(first.substr(0, 5), "\"Off\"");
}

TEST_F(SetupSequence, MenuByMouse) {
  const auto result = Run(
      {"F2", "mouse:4,60,1", "mouse:7,60,1", "mouse:7,60,0", "mouse:7,60,2", "wait:1", "screen"});
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(result.screens[0].cells[7][0].ch, 0xDA);  // two players now
}

TEST_F(SetupSequence, MonochromeRefusesColoursButKeepsTheMenu) {
  const auto result =
      Run({"F2", "B", "Down", "Enter", "tones", "Esc", "Esc", "screen"}, {"--adapter", "mda"});
  EXPECT_NE(result.out.find("670"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("965"), std::string::npos) << result.out;
}

TEST_F(SetupSequence, ThePointerLeavesNoMarkInThePlayAgainstMePrompt) {
  const auto result =
      Run({"F2", "mouse:6,41,0", "P", "Enter", "screen", "mouse:10,41,0", "screen", "y"});
  ASSERT_EQ(result.screens.size(), 2u);
  std::string row6;
  for (const pc::Cell& cell : result.screens[1].cells[5]) row6 += static_cast<char>(cell.ch);
  EXPECT_NE(row6.find("Play against me?"), std::string::npos) << row6;
}

}  // namespace
}  // namespace doralu::testing
