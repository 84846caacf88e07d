/*
 * Checks the fixed tables that ReadBuiltInData puts into a Game: score rows, reel strips, trade
 * and checks texts, and the menu table. The fixture fills a fresh game before each test, so the
 * tests share no state. Texts are compared with their blanks, because blanks set positions and
 * widths, and a changed table entry needs the same change here.
 */
#include "state/built_in_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "state_fixture.h"

namespace doralu {
namespace {

using testing::CoreTest;

class BuiltInDataTest : public CoreTest {
 protected:
  void SetUp() override { ReadBuiltInData(game); }
};

TEST_F(BuiltInDataTest, ScoreRowsAreTheMiddleRowsOfThePlayerBoxes) {
  for (int player = 1; player <= 6; ++player) {
    EXPECT_EQ(game.scoreRows[player], 3 * player + 3) << player;
  }
}

// Cells count from 1 and the digits sit in cells 2, 5, 8 and so on up to 29: cell 5 gives '0' + (5
// - 2) / 3 = '1' and cell 29 gives '9'.
TEST_F(BuiltInDataTest, ReelStripsHoldTheDigitsInEveryThirdCell) {
  for (int strip = 1; strip <= 3; ++strip) {
    for (int cell = 1; cell <= 30; ++cell) {
      const int want = cell % 3 == 2 ? '0' + (cell - 2) / 3 : ' ';
      EXPECT_EQ(game.ReelStrip[strip][cell], want) << "strip " << strip << " cell " << cell;
    }
  }
}

TEST_F(BuiltInDataTest, TradeChecksTexts) {
  const auto& t = game.TradeChecksText;
  EXPECT_EQ(t[1], "Three     's  25  Trade   Three      's  10  Trade");
  EXPECT_EQ(t[2], "Three     's  20 Checks | Three      's   8 Checks");
  // Ditto marks are part of the text; the unquoted items lose their trailing blank.
  EXPECT_EQ(t[3], "Three     's  16     \"  | Three      's   4     \"");
  EXPECT_EQ(t[4], "Three     's  12     \"  | Three      's   2     \"");
  EXPECT_EQ(t[5].size(), 51u);
  EXPECT_TRUE(t[5].starts_with("Tobr. Zel & Co. ")) << t[5];
  EXPECT_NE(t[5].find("S.F."), std::string::npos) << t[5];
  const char* symbols[] = {"7", "9", "8", "4", "5", "6", "2", "1"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t[6 + i], symbols[i]) << 6 + i;
  // The symbol gaps after "Three" that the box drawing fills (positions 9 and 36).
  for (int i = 1; i <= 4; ++i) {
    // String indexes count from 0, so index 8 is position 9 and index 35 is position 36.
    EXPECT_EQ(t[i].substr(0, 5), "Three") << i;
    EXPECT_EQ(t[i][8], ' ') << i;
    EXPECT_EQ(t[i].substr(26, 5), "Three") << i;
    EXPECT_EQ(t[i][35], ' ') << i;
  }
}

TEST_F(BuiltInDataTest, MenuTitlesAndChoicesWithTheirBlanks) {
  const auto& m = game.MenuTable;
  const char* titles[] = {" ound",     " ells", " itle",   "Tr m", " eels",
                          "Re erence", "Sa e",  " layers", " elp"};
  // Row 0 holds the titles, each with a blank in place of one letter; the choices start at row 1.
  for (int menu = 0; menu < 9; ++menu) EXPECT_EQ(m[0][menu], titles[menu]) << menu;
  struct Cell {
    int row, menu;
    const char* text;
  };
  const Cell cells[] = {
      {1, 0, "On"},           {12, 0, "Game 1"},
      {13, 0, "Game 2"},      {9, 1, "Hi-Lite  "},
      {9, 3, "Hi-Lite  "},    {7, 2, "Magenta"},
      {5, 4, "Num"},          {9, 4, "Delay"},
      {5, 5, "Doralu Gibex"}, {9, 5, "Registration"},
      {1, 6, "Save..."},      {5, 6, "Trim  -"},
      {7, 6, "Reel  -    "},  {8, 6, "Dir.  - "},
      {10, 6, "Play. -    "}, {12, 6, "Points-          "},
      {6, 7, "Six"},          {13, 8, "ESCape"},
  };
  for (const Cell& c : cells) EXPECT_EQ(m[c.row][c.menu], c.text) << c.row << "," << c.menu;
}

TEST_F(BuiltInDataTest, MenuShapesMatchThePullDownGeometry) {
  // Choices end at the first empty text; the widest choice sets a pull-down's width.
  const int choices[] = {13, 9, 9, 9, 9, 9, 12, 6, 13};
  const int widest[] = {6, 9, 9, 9, 5, 12, 17, 5, 6};
  for (int menu = 0; menu < 9; ++menu) {
    int count = 0;
    std::size_t width = 0;
    // The limit is tested first, so a menu with all 13 choices ends the loop before row 14 is
    // read. Trailing blanks count towards the width: "Points-" with its ten blanks gives menu 6
    // its 17.
    while (count < 13 && !game.MenuTable[count + 1][menu].empty()) {
      width = std::max(width, game.MenuTable[count + 1][menu].size());
      ++count;
    }
    EXPECT_EQ(count, choices[menu]) << menu;
    EXPECT_EQ(static_cast<int>(width), widest[menu]) << menu;
    // Nothing may follow the first empty text, since a choice behind a gap would not be counted.
    for (int row = count + 1; row <= 13; ++row) EXPECT_EQ(game.MenuTable[row][menu], "");
  }
}

}  // namespace
}  // namespace doralu
