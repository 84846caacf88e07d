// A terminal larger than 80 x 25 shows the screen centred, as the window and the page do: the
// drawing, the screen reader's cursor and the mouse all at the offset, and a live resize to
// 80 x 25 and back draws it afresh with nothing left behind. Places are tmux's, 0-based.

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_pane.h"

namespace frontends {
namespace {

using LargerTerminal = TmuxPane;

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// The column (0-based, in characters) where text starts on a row of the pane, or -1.
int ColumnOf(const std::string& row, const std::string& text) {
  const size_t at = row.find(text);
  if (at == std::string::npos) return -1;
  // The pane's text is UTF-8: count characters, not bytes.
  int column = 0;
  for (size_t i = 0; i < at; ++i) {
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

bool BlankRow(const std::string& row) {
  return row.find_first_not_of(' ') == std::string::npos;
}

TEST_F(LargerTerminal, CentresTheScreenAndFollowsALiveResize) {
  Start({.options = "--screen-reader", .width = 120, .height = 40});
  // 120 x 40: the screen's first row on row 7, its first column on column 20.
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  auto rows = Rows(Screen());
  ASSERT_GE(rows.size(), 8u);
  for (int r = 0; r < 7; ++r) EXPECT_TRUE(BlankRow(rows[r])) << r << ": " << rows[r];
  EXPECT_EQ(ColumnOf(rows[7], "F2=Setup"), 21) << rows[7];
  EXPECT_TRUE(CursorComesTo(28, 12));  // player 1's score, at the offset

  // The mouse at the offset: a click on "Title" (screen row 4, column 23) opens its pull-down.
  Keys("F2");
  ASSERT_TRUE(WaitForText("Sound  Bells")) << Screen();
  Raw("\x1b[<0;43;11M\x1b[<0;43;11m");
  ASSERT_TRUE(WaitForText("Magenta")) << Screen();
  EXPECT_TRUE(CursorComesTo(42, 12));  // "Red", the first choice, highlighted
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Magenta") == std::string::npos; }));
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Sound  Bells") == std::string::npos; }));

  // Down to 80 x 25: at the top left, all of it, nothing of the larger picture left.
  Resize(80, 25);
  EXPECT_TRUE(CursorComesTo(8, 5)) << Screen();
  rows = Rows(Screen());
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(ColumnOf(rows[0], "F2=Setup"), 1) << rows[0];
  EXPECT_EQ(ColumnOf(rows[3], "Player"), 2) << rows[3];
  // And a smaller one pauses with the message, as before.
  Resize(70, 20);
  ASSERT_TRUE(WaitForText("make the terminal at least 80 x 25")) << Screen();
  // Back to 120 x 40: centred again, with blank margins around it.
  Resize(120, 40);
  EXPECT_TRUE(CursorComesTo(28, 12)) << Screen();
  ASSERT_TRUE(WaitForText("F2=Setup"));
  rows = Rows(Screen());
  ASSERT_GE(rows.size(), 33u);
  for (int r : {0, 6, 32}) EXPECT_TRUE(BlankRow(rows[r])) << r << ": " << rows[r];
  EXPECT_EQ(ColumnOf(rows[7], "F2=Setup"), 21) << rows[7];
  for (int r = 7; r < 32; ++r) {
    EXPECT_TRUE(BlankRow(rows[r].substr(0, 20))) << r << ": " << rows[r];
  }
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
}  // namespace frontends
