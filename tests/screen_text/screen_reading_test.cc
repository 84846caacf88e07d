// The focus and the plain lines of the game's own screens, played through the headless runner
// on a colour and a monochrome adapter: each screen a sighted player meets, by keys and by mouse,
// with one and several players.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "screen_text/screen_lines.h"
#include "screen_text/screen_reading.h"
#include "support/headless_game.h"

namespace doralu::testing {
namespace {

using screen_text::View;

struct Case {
  const char* name;
  SetupFileText file;
  std::vector<std::string> actions;  // the last screen action is the one checked
  View view;
  int focusRow, focusColumn;          // 1-based
  std::vector<std::string> lines;     // shown, in this order (others may stand between)
  std::vector<std::string> notLines;  // not shown
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::string> Texts(const pc::TextScreen& screen) {
  std::vector<std::string> texts;
  for (const screen_text::Line& line : screen_text::ScreenLines(screen)) texts.push_back(line.text);
  return texts;
}

const SetupFileText kThreePlayers{.players = "Three", .playerCount = 3};
const SetupFileText kComputer{.players = "Com", .playerCount = 2, .computer = "Y"};
const SetupFileText kQuickWin{.game = "Two", .points = "1"};

const Case kCases[] = {
    {"Cabinet",
     {},
     {"screen"},
     View::Cabinet,
     6,
     9,
     {"F2=Setup", "Strike any key to spin", "Player", "> Player 1: 0", "TOBR ZEL & CO S.F.",
      "Payline: 0 0 0", "Three 7 's 25 Trade Three 5 's 10 Trade",
      "F1=Statistics F10=New game Esc=Return to DOS"},
     {","}},
    {"ThreePlayersAfterTwoSpins",
     kThreePlayers,
     {"Space", "Space", "screen"},
     View::Cabinet,
     12,
     9,
     {"Player 1: 0", "Player 2: 0", "> Player 3: 0"},
     {"> Player 1: 0"}},
    {"ComputersTurn",
     kComputer,
     {"Space", "wait:5", "screen"},
     View::Cabinet,
     9,
     9,
     {"Player 1: 0", "> Player 2: 0", "C's turn"},
     {}},
    {"MenuBar",
     {},
     {"F2", "screen"},
     View::SetupMenu,
     4,
     7,
     {"Sound Bells Title Trim Reels Reference Save Players Help"},
     {"Payline: 0 0 0"}},
    {"PullDownByKeys",
     {},
     {"F2", "P", "Down", "screen"},
     View::SetupMenu,
     7,
     60,
     {"Sound Bells Title Trim Reels Reference Save > Players Help", "One", "> Two", "Three"},
     {"> One"}},
    {"PullDownByMouse",
     {},
     {"F2", "mouse:4,36,1", "mouse:7,36,1", "screen"},
     View::SetupMenu,
     7,
     36,
     {"Sound Bells Title Trim > Reels Reference Save Players Help", "Up", "> Down", "Zel"},
     {"> Up"}},
    {"ReelDelayField",
     {},
     {"F2", "R", "Up", "Enter", "text:12", "screen"},
     View::SetupMenu,
     14,
     70,
     {"To slow the reels down enter a", "Enter reel delay value: 12"},
     {}},
    {"YesNoAnswer",
     {},
     {"F2", "P", "Enter", "screen"},
     View::SetupMenu,
     6,
     54,
     {"Play against me? (yes/no) Y"},
     {}},
    {"HelpWindow",
     {},
     {"F2", "H", "Down", "Enter", "screen"},
     View::SetupMenu,
     7,
     8,
     {"Press B, T, I, the left (<-) or right (->) cursor arrows"},
     {}},
    {"NoticePage",
     {},
     {"F2", "F", "Up", "Enter", "screen"},
     View::SetupMenu,
     6,
     28,
     {"THE DORALU GIBEX - Version 1.3", "Press ESC to return to the Setup menu."},
     {}},
    {"Statistics",
     {},
     {"Space", "F1", "screen"},
     View::Statistics,
     2,
     30,
     {"Stats - Num Reel Game One", "Press ESCape key to return to game."},
     {}},
    {"PlayAgain",
     kQuickWin,
     {"Space", "wait:40", "screen"},
     View::Statistics,
     12,
     59,
     {"Would you like to play again? (yes/no) Y"},
     {}},
};

class ScreenReading : public ::testing::TestWithParam<std::tuple<Case, const char*>> {};

TEST_P(ScreenReading, FocusAndLines) {
  const auto& [c, adapter] = GetParam();
  TempDir dir;
  std::ofstream(dir.path() / "ZEL.DAT", std::ios::binary) << c.file.Bytes();
  std::vector<std::string> args = {"--adapter", adapter};
  args.insert(args.end(), c.actions.begin(), c.actions.end());
  const frontends::HeadlessResult result = RunGameIn(dir, args);
  ASSERT_FALSE(result.screens.empty()) << result.err;
  const pc::TextScreen& screen = result.screens.back();
  const screen_text::Reading reading = screen_text::ReadScreen(screen);
  EXPECT_EQ(reading.view, c.view);
  ASSERT_TRUE(reading.focus.has_value());
  EXPECT_EQ(reading.focus->row + 1, c.focusRow);
  EXPECT_EQ(reading.focus->column + 1, c.focusColumn);
  const std::vector<std::string> texts = Texts(screen);
  std::string all;
  for (const std::string& t : texts) all += t + "\n";
  auto at = texts.begin();
  for (const std::string& line : c.lines) {
    const auto found = std::find(at, texts.end(), line);
    EXPECT_NE(found, texts.end()) << "no line \"" << line << "\" (in order) in\n" << all;
    if (found != texts.end()) at = found + 1;
  }
  for (const std::string& line : c.notLines) {
    EXPECT_EQ(std::find(texts.begin(), texts.end(), line), texts.end()) << line << " in\n" << all;
  }
  for (const std::string& t : texts) {
    for (const char ch : t) {
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "not plain ASCII: " << t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenReading,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values("vga", "mda")),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  std::get<1>(param.param);
                         });

// The winner display says who won, never its rings; while the rings run it says nothing.
TEST(ScreenLines, WinnerDisplayIsItsLineWithTheWinner) {
  TempDir dir;
  std::ofstream(dir.path() / "ZEL.DAT", std::ios::binary) << kQuickWin.Bytes();
  std::vector<std::string> args = {"Space", "wait:1.5"};
  for (int i = 0; i < 60; ++i) args.insert(args.end(), {"wait:0.5", "screen"});
  const frontends::HeadlessResult result = RunGameIn(dir, args);
  bool rings = false, won = false;
  for (const pc::TextScreen& screen : result.screens) {
    const screen_text::Reading reading = screen_text::ReadScreen(screen);
    if (reading.view != View::Winner) continue;
    EXPECT_EQ(reading.focus, (screen_text::Place{12, 38}));
    const std::vector<std::string> texts = Texts(screen);
    if (reading.winner == 0) {
      rings = true;
      EXPECT_TRUE(texts.empty()) << texts.front();
    } else {
      won = true;
      EXPECT_EQ(texts, std::vector<std::string>{"Player 1 won"});
    }
  }
  EXPECT_TRUE(rings);
  EXPECT_TRUE(won);
}

// Rings caught half painted (the screen read while a sweep draws, on a busy machine) are still
// the winner display, and say nothing; two waves' characters at once too.
TEST(ScreenLines, HalfPaintedRingsSayNothing) {
  pc::TextScreen screen;
  for (auto& row : screen.cells) row.fill(pc::Cell{' ', 0x00});
  for (int c = 2; c < 77; ++c)
    screen.cells[0][static_cast<size_t>(c)] = {'z', 0x0C};  // ring 12's top
  for (int c = 32; c < 47; ++c) screen.cells[10][static_cast<size_t>(c)] = {'q', 0x0A};  // ring 2's
  EXPECT_EQ(screen_text::ReadScreen(screen).view, View::Winner);
  EXPECT_TRUE(screen_text::ScreenLines(screen).empty());
  // A third character is no winner display (a cleared screen with some words on it).
  screen.cells[20][5] = {'A', 0x07};
  EXPECT_NE(screen_text::ReadScreen(screen).view, View::Winner);
}

// The first start's notice is a window over the screen: its first line is the focus.
TEST(ScreenReading, MessageWindowFocusesItsFirstLine) {
  TempDir dir;
  const frontends::HeadlessResult result = RunGameIn(dir, {"wait:1", "screen"});
  ASSERT_EQ(result.screens.size(), 1u);
  const screen_text::Reading reading = screen_text::ReadScreen(result.screens[0]);
  EXPECT_EQ(reading.view, View::Window);
  EXPECT_EQ(reading.focus, (screen_text::Place{2, 5}));
  const std::vector<std::string> texts = Texts(result.screens[0]);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().rfind("ZEL.DAT is a setup file", 0), 0u) << texts.front();
}

// A disk message over the first start's notice: the message on top is the focus, not the
// notice it covers in part.
TEST(ScreenReading, TheWindowOnTopIsTheFocus) {
  TempDir dir;
  const frontends::HeadlessResult result =
      RunGameIn(dir, {"--write-protect", "1", "wait:40", "screen"});
  ASSERT_EQ(result.screens.size(), 1u);
  const pc::TextScreen& screen = result.screens[0];
  ASSERT_EQ(screen.cells[6][11].ch, 0xDA) << frontends::ScreenText(screen);  // its corner
  const screen_text::Reading reading = screen_text::ReadScreen(screen);
  EXPECT_EQ(reading.view, View::Window);
  ASSERT_TRUE(reading.focus.has_value());
  // Its first line shown: the notice's words left inside it are hidden (red on red).
  EXPECT_EQ(reading.focus, (screen_text::Place{8, 13}));
  const std::vector<std::string> texts = Texts(screen);
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const std::string& t) {
                           return t.find("Door Open/Write Protect") != std::string::npos;
                         }),
            texts.end());
}

// A settled screen prints what it shows anew: the cabinet's words once, then each spin's
// payline; the same screen again prints nothing.
TEST(LineFeed, PrintsOnlyWhatChanged) {
  TempDir dir;
  std::ofstream(dir.path() / "ZEL.DAT", std::ios::binary) << SetupFileText{}.Bytes();
  const frontends::HeadlessResult result = RunGameIn(dir, {"screen", "screen", "Space", "screen"});
  ASSERT_EQ(result.screens.size(), 3u);
  screen_text::LineFeed feed;
  const std::vector<std::string> first = feed.Next(result.screens[0]);
  EXPECT_NE(std::find(first.begin(), first.end(), "Strike any key to spin"), first.end());
  EXPECT_TRUE(feed.Next(result.screens[1]).empty());
  const std::vector<std::string> spin = feed.Next(result.screens[2]);
  ASSERT_FALSE(spin.empty());
  for (const std::string& line : spin) {
    EXPECT_EQ(line.find("Three"), std::string::npos) << line;  // the trade checks stay put
  }
  EXPECT_NE(std::find_if(spin.begin(), spin.end(),
                         [](const std::string& l) { return l.rfind("Payline: ", 0) == 0; }),
            spin.end());
}

}  // namespace
}  // namespace doralu::testing
