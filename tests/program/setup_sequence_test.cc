// The Setup menu opened with F2 from a running game, through the headless runner: what closing
// it does to the game. Each scenario runs on a game started with its setup file and on the
// first start, which writes the file.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "screen_check.h"

namespace doralu::testing {
namespace {

class SetupSequence : public ::testing::Test {
 protected:
  // Runs the game in the test's directory with the options, then the actions.
  frontends::HeadlessResult Run(std::vector<std::string> actions,
                                std::vector<std::string> options = {}) {
    options.insert(options.end(), actions.begin(), actions.end());
    frontends::HeadlessResult result = RunGameIn(dir_, options);
    EXPECT_EQ(result.exitStatus, frontends::kExitOk) << result.err;
    return result;
  }
  void WriteSetupFile(std::string_view bytes) { dir_.Write("ZEL.DAT", bytes); }

  TempDir dir_;
};

// The two starts: with the colour defaults' setup file there, and with none.
class EitherStart : public SetupSequence, public ::testing::WithParamInterface<bool> {
 protected:
  EitherStart() {
    if (GetParam()) WriteSetupFile(kColorSetupFile);
  }
};

INSTANTIATE_TEST_SUITE_P(Starts, EitherStart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& start) {
                           return start.param ? "WithItsSetupFile" : "OnTheFirstStart";
                         });

// The cells of rows top..bottom, columns left..right.
std::vector<pc::Cell> Block(const pc::TextScreen& screen, int top, int left, int bottom,
                            int right) {
  std::vector<pc::Cell> cells;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) cells.push_back(screen.cells[r - 1][c - 1]);
  }
  return cells;
}

TEST_P(EitherStart, LeavingTheMenuBringsBackTheGameScreen) {
  // Straight out, and out of an open pull-down. The recolouring after the menu may change
  // attributes, never characters.
  const auto direct = Run({"screen", "F2", "Esc", "screen"});
  ASSERT_EQ(direct.screens.size(), 2u);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(direct.screens[1], row, 1, 80), RowText(direct.screens[0], row, 1, 80))
        << "row " << row;
  }
  const auto pulledDown = Run({"screen", "F2", "screen", "S", "Esc", "Esc", "screen"});
  ASSERT_EQ(pulledDown.screens.size(), 3u);
  EXPECT_EQ(RowText(pulledDown.screens[1], 4, 7, 5), "Sound");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(pulledDown.screens[2], row, 1, 80),
              RowText(pulledDown.screens[0], row, 1, 80))
        << "row " << row;
  }
}

TEST_P(EitherStart, MorePlayersStartANewGameWithTheirBoxes) {
  // Players menu, "Two".
  const auto result = Run({"screen", "F2", "P", "Down", "Enter", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 2u);
  const pc::TextScreen& before = result.screens[0];
  const pc::TextScreen& after = result.screens[1];
  expectCell(before, 8, 1, ' ', 0x7F);  // one box at first
  expectCell(after, 5, 1, 201, 0x74);   // player 1: double line, current
  expectCell(after, 8, 1, 218, 0x70);   // player 2: single line, from row 8
  expectCell(after, 10, 10, 217, 0x70);
  expectText(after, 6, 2, "       0", 0x70);
  expectText(after, 9, 2, "       0", 0x70);
}

TEST_P(EitherStart, PlayingAgainstTheComputerMakesTwoPlayers) {
  const auto result = Run({"F2", "P", "Enter", "y", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(CharAt(result.screens[0], 8, 1), 0xDA);
}

TEST_P(EitherStart, AnotherGameRestartsTheScores) {
  // Sound menu, last choice "Game 2": every player starts at the points, 50.
  const auto result = Run({"screen", "F2", "S", "End", "Enter", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 2u);
  EXPECT_EQ(RowText(result.screens[0], 6, 2, 8), "       0");
  expectText(result.screens[1], 6, 2, "      50", 0x70);
  expectCell(result.screens[1], 8, 1, ' ', 0x7F);  // still one player
}

TEST_F(SetupSequence, ReelSetBackToNumDrawsTheBoxAndStartsTheGame) {
  // A setup file with the Zel reel set: no trade-checks box, no reels, no scores.
  WriteSetupFile(
      "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Zel\"\r\n\"Down\"\r\n\"One\"\r\n"
      "\"One\"\r\n\"50\"\r\n\" 4\",\" 6\",\" 6\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n");
  // Reels menu, first letter N: "Num".
  const auto result = Run({"screen", "F2", "R", "N", "Enter", "Esc", "screen"});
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

TEST_P(EitherStart, SoundActsAtOnceAndKeepsTheGame) {
  // Spin once, switch the sound off, spin again: the second spin is silent, and the first
  // spin's score, the reel window and the cleared labels stay.
  const auto result = Run({"Space", "screen", "tones", "F2", "S", "Down", "Enter", "Esc", "screen",
                           "time", "Space", "tones"});
  ASSERT_EQ(result.screens.size(), 2u);
  EXPECT_EQ(RowText(result.screens[1], 6, 2, 8), RowText(result.screens[0], 6, 2, 8));
  EXPECT_EQ(Block(result.screens[1], 5, 1, 7, 10), Block(result.screens[0], 5, 1, 7, 10));
  EXPECT_EQ(Block(result.screens[1], 11, 20, 15, 60), Block(result.screens[0], 11, 20, 15, 60));
  expectText(result.screens[1], 1, 2, std::string(8, ' '), 0x70);
  // The time line (the clock starts at 12:00:00) parts the first spin's tones from the second's.
  const std::size_t time = result.out.find("\n12:");
  ASSERT_NE(time, std::string::npos) << result.out;
  EXPECT_GE(CountClicks(std::string_view(result.out).substr(0, time)), 90 * 3);
  EXPECT_EQ(CountClicks(std::string_view(result.out).substr(time)), 0);
}

TEST_P(EitherStart, SoundOffByItsHotLetterKeepsScoresAndReels) {
  const auto result = Run({"Space", "screen", "F2", "S", "O", "Enter", "Esc", "screen"});
  ASSERT_EQ(result.screens.size(), 2u);
  // Player box and score, and the reel window, as the spin left them.
  EXPECT_EQ(Block(result.screens[1], 5, 1, 7, 10), Block(result.screens[0], 5, 1, 7, 10));
  EXPECT_EQ(Block(result.screens[1], 11, 20, 15, 60), Block(result.screens[0], 11, 20, 15, 60));
}

TEST_P(EitherStart, SavedSettingsSurviveANewGameUnsavedOnesDoNot) {
  const auto saved =
      Run({"F2", "S", "O", "Enter", "V", "Enter", "Esc", "F10", "F2", "V", "screen"});
  ASSERT_EQ(saved.screens.size(), 1u);
  EXPECT_EQ(RowText(saved.screens[0], 7, 62, 3), "Off");

  // Sound On chosen but not saved: F10 reads the file again.
  const auto unsaved = Run({"F2", "S", "Enter", "Esc", "F10", "F2", "V", "screen"});
  ASSERT_EQ(unsaved.screens.size(), 1u);
  EXPECT_EQ(RowText(unsaved.screens[0], 7, 62, 3), "Off");
}

TEST_P(EitherStart, SaveOnAWriteProtectedDiskRetriesAfterAKey) {
  Run({"Esc"});  // the first start creates the setup file
  const auto result =
      Run({"F2", "S", "O", "Enter", "V", "Enter", "screen", "Space", "screen", "Esc", "Esc"},
          {"--write-protect", "1"});
  ASSERT_EQ(result.screens.size(), 2u);
  EXPECT_EQ(RowText(result.screens[0], 9, 14, 23), "Door Open/Write Protect");
  // After the key the box is gone, the file written and the menu back on its bar.
  EXPECT_EQ(RowText(result.screens[1], 9, 14, 23), std::string(23, ' '));
  EXPECT_NE(CharAt(result.screens[1], 5, 52), 0xDA);
  std::ifstream file(dir_.path() / "ZEL.DAT");
  std::string first;
  std::getline(file, first);
  EXPECT_EQ(first.substr(0, 5), "\"Off\"");
}

TEST_P(EitherStart, MenuByMouse) {
  const auto result = Run(
      {"F2", "mouse:4,60,1", "mouse:7,60,1", "mouse:7,60,0", "mouse:7,60,2", "wait:1", "screen"});
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(CharAt(result.screens[0], 8, 1), 0xDA);  // two players now
}

TEST_P(EitherStart, MonochromeRefusesColoursButKeepsTheMenu) {
  const auto result =
      Run({"F2", "B", "Down", "Enter", "tones", "Esc", "Esc", "screen"}, {"--adapter", "mda"});
  EXPECT_NE(result.out.find("670"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("965"), std::string::npos) << result.out;
}

TEST_P(EitherStart, ThePointerLeavesNoMarkInThePlayAgainstMePrompt) {
  const auto result =
      Run({"F2", "mouse:6,41,0", "P", "Enter", "screen", "mouse:10,41,0", "screen", "y"});
  ASSERT_EQ(result.screens.size(), 2u);
  EXPECT_NE(RowText(result.screens[1], 6, 1, 80).find("Play against me?"), std::string::npos)
      << RowText(result.screens[1], 6, 1, 80);
}

}  // namespace
}  // namespace doralu::testing
