/*
 * Opens and closes the message window on an emulated PC and compares the cells it leaves on the
 * screen. Open puts the cursor on the row of the top frame, and ShowMessageWindow wraps the text
 * and draws frame and shadow; a call with an empty text closes the window and puts back what was
 * underneath. The restore tests paint a pattern first and compare whole screens before and after.
 * Rows and columns count from 1, but the cells arrays are indexed from 0.
 */
#include "state/message_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cabinet/cabinet.h"
#include "setup_file/setup_file.h"
#include "support/game_rig.h"

namespace doralu {
namespace {

using testing::expectAttr;
using testing::expectCell;
using testing::GameRig;
using testing::RowText;

constexpr int kShadow = 0x08;

// A screen where every cell differs from its neighbours, so a misplaced restore shows.
void PaintPattern(GameRig& rig) {
  for (int row = 1; row <= 25; ++row) {
    std::string text;
    for (int column = 1; column <= 80; ++column)
      text += static_cast<char>('A' + (row + column) % 26);
    // The attribute changes with each row, 10 for row 1 and 17 for row 2, and the mask keeps bit 7
    // clear. Row 19 comes to 136 & 0x7F = 8, the same as kShadow, so a shadow check there would
    // prove nothing about the attribute.
    rig.lib.PrintAt(text, 0, row, 1, (row * 7 + 3) & 0x7F);
  }
}

void Open(GameRig& rig, int row, std::string_view text, int width) {
  // The row is where the top frame goes; the left edge the tests expect follows from the width,
  // not from column 10.
  rig.lib.LocateCursor(row, 10);
  ShowMessageWindow(rig.game, text, width, rig.game.colorScheme.window);
}

TEST(MessageWindow, WrapsAtBlanksWithoutLosingCharacters) {
  struct Case {
    const char* what;
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fits on one line", "Hello there", 20, {"Hello there"}},
      {"exactly the width", "abcd efghi", 10, {"abcd efghi"}},
      {"rest one longer than the width, no blank at its end",
       "aaaa bbbbbb",
       10,
       {"aaaa", "bbbbbb"}},
      {"break on a blank right after a full line", "aaaaaaaaaa bb", 10, {"aaaaaaaaaa", "bb"}},
      {"leading blanks are not shown", "   abc def", 5, {"abc", "def"}},
      {"a break on the second of two blanks keeps one", "abc  def", 5, {"abc ", "def"}},
      {"a word longer than the width is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
    Open(rig, 5, c.text, c.width);
    const pc::TextScreen screen = rig.Screen();
    // Four columns go to the frame and one blank inside it on each side; width 20 gives 40 - 24 /
    // 2 = 28.
    const int left = 40 - (c.width + 4) / 2;
    const int n = static_cast<int>(c.lines.size());
    for (int i = 0; i < n; ++i) {
      const std::string& line = c.lines[i];
      EXPECT_EQ(RowText(screen, 6 + i, left + 2, c.width),
                line + std::string(c.width - line.size(), ' '));
      expectAttr(screen, 6 + i, left + 2, 0x40);
    }
    expectCell(screen, 6 + n, left, 0xD4, 0x4F);  // the bottom frame follows the last line
  }
}

TEST(MessageWindow, FrameAndShadowOfTheSetupFileNotice) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  PaintPattern(rig);
  const pc::TextScreen under = rig.Screen();
  BuildSetupFileNotice(rig.game);
  ASSERT_EQ(rig.game.setupFileNotice.size(), 525u);
  Open(rig, 2, rig.game.setupFileNotice, 68);
  const pc::TextScreen screen = rig.Screen();

  expectCell(screen, 2, 4, 0xD5, 0x4F);
  expectCell(screen, 2, 5, 0xCD, 0x4F);
  expectCell(screen, 2, 74, 0xCD, 0x4F);
  expectCell(screen, 2, 75, 0xB8, 0x4F);
  for (int row = 3; row <= 10; ++row) {
    expectCell(screen, row, 4, 0xB3, 0x4F);
    expectCell(screen, row, 5, ' ', 0x4F);
    expectCell(screen, row, 75, 0xB3, 0x4F);
    EXPECT_NE(screen.cells[row - 1][5].ch, ' ') << "row " << row << " starts with text";
    expectAttr(screen, row, 6, 0x40);
  }
  expectCell(screen, 11, 4, 0xD4, 0x4F);
  expectCell(screen, 11, 75, 0xBE, 0x4F);
  EXPECT_EQ(RowText(screen, 10, 6, 68).find("Creating setup file ZEL.DAT") != std::string::npos,
            true);

  // The shadow darkens the cells right of and below the frame and keeps their characters.
  for (int row = 3; row <= 11; ++row) {
    // The right-hand shadow is two columns wide and starts one row below the top frame. The one
    // under the window is one row high and starts two columns in, at 6 for a frame from column 4.
    for (int column : {76, 77}) {
      expectCell(screen, row, column, under.cells[row - 1][column - 1].ch, kShadow);
    }
  }
  for (int column = 6; column <= 77; ++column) {
    expectCell(screen, 12, column, under.cells[11][column - 1].ch, kShadow);
  }
  // Cells just outside the shadow's ends, which must keep both the character and the attribute of
  // the pattern.
  for (const auto& [row, column] : {std::pair{2, 76}, {12, 5}, {12, 78}, {11, 78}, {13, 6}}) {
    expectCell(screen, row, column, under.cells[row - 1][column - 1].ch,
               under.cells[row - 1][column - 1].attr);
  }
  // The cursor is left on the bottom frame, at the window's left column.
  EXPECT_EQ(screen.cursorRow, 10);
  // The cursor fields count from 0, so 10 and 3 are row 11 and column 4.
  EXPECT_EQ(screen.cursorColumn, 3);
}

TEST(MessageWindow, ClosingPutsBackExactlyWhatWasUnderneath) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Ega));
  PaintPattern(rig);
  const pc::TextScreen before = rig.Screen();
  Open(rig, 4, std::string(300, 'x').replace(50, 1, " ").replace(170, 1, " "), 40);
  // Without this check the comparison after closing would also pass if no window had been drawn.
  EXPECT_NE(testing::ScreenDiff(rig.Screen(), before), "");
  ShowMessageWindow(rig.game, "", 40, rig.game.colorScheme.window);
  EXPECT_EQ(testing::ScreenDiff(rig.Screen(), before), "");
  EXPECT_EQ(rig.game.messageWindowOpen, 0);
}

TEST(MessageWindow, ClosingWithoutAWindowChangesNothing) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  PaintPattern(rig);
  const pc::TextScreen before = rig.Screen();
  ShowMessageWindow(rig.game, "", 68, rig.game.colorScheme.window);
  ShowMessageWindow(rig.game, "", 68, rig.game.colorScheme.window);
  EXPECT_EQ(testing::ScreenDiff(rig.Screen(), before), "");
}

TEST(MessageWindow, SecondWindowReplacesTheFirstAndTheOriginalScreenComesBack) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  PaintPattern(rig);
  const pc::TextScreen before = rig.Screen();
  Open(rig, 2, "The first window", 30);
  Open(rig, 8, "The second window", 30);
  const pc::TextScreen both = rig.Screen();
  // Row 2 shows the pattern again, so opening the second window has taken the first one away. If
  // the first were part of what the second keeps, the close below would bring it back.
  expectCell(both, 2, 40 - 17, before.cells[1][22].ch, before.cells[1][22].attr);
  expectCell(both, 8, 40 - 17, 0xD5, 0x4F);
  ShowMessageWindow(rig.game, "", 30, rig.game.colorScheme.window);
  EXPECT_EQ(testing::ScreenDiff(rig.Screen(), before), "");
}

TEST(MessageWindow, ATextTooLongForTheScreenStaysOnIt) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  PaintPattern(rig);
  const pc::TextScreen before = rig.Screen();
  std::string text;
  // Three words go on a line, word10 word11 word12 being exactly 20 characters, so the 60 words
  // wrap to 20 lines, more than rows 11 to 23 can hold.
  for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i) + " ";
  Open(rig, 10, text,
       20);  // 60 lines asked for; 13 fit between row 10 and the bottom frame on row 24
  const pc::TextScreen screen = rig.Screen();
  expectCell(screen, 24, 28, 0xD4, 0x4F);
  // Row 25 is the screen's last, left free by the frame for the shadow, which starts at column 28
  // + 2.
  expectAttr(screen, 25, 30, kShadow);
  ShowMessageWindow(rig.game, "", 20, rig.game.colorScheme.window);
  EXPECT_EQ(testing::ScreenDiff(rig.Screen(), before), "");
}

TEST(MessageWindow, MonochromeSchemeAttributes) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Hercules));
  Open(rig, 3, "On a monochrome screen", 68);
  const pc::TextScreen screen = rig.Screen();
  expectCell(screen, 3, 4, 0xD5, 0x0F);
  expectCell(screen, 4, 6, 'O', 0x07);
  // The blank between frame and text takes the frame attribute, not the text attribute.
  expectCell(screen, 4, 5, ' ', 0x0F);
  expectAttr(screen, 6, 6, kShadow);
}

}  // namespace
}  // namespace doralu
