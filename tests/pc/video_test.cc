// The colour adapter's video BIOS: mode set and page layout, cursor per page, writes at the
// cursor, and the EGA/VGA information calls.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_test_support.h"

namespace pc::testing {
namespace {

// Offset 7000h is page 7 of 1000h-byte pages (7 x 1000h), and 10 bytes on is the character of
// column 5. The 'Z' goes there before the mode set, so reading 0720h (a space in 07h) afterwards
// shows that the clearing reaches the last page and not just the visible one.
TEST(VideoModeSet, Mode3LaysOutEightPagesAndClearsThem) {
  Machine m;
  m.Poke(0xB800, 0x7000 + 10, 'Z');  // page 7
  Call(m, 0x10, 0x0003);
  EXPECT_EQ(m.Peek(0x40, 0x49), 3);
  EXPECT_EQ(m.PeekWord(0x40, 0x4A), 80);
  EXPECT_EQ(m.PeekWord(0x40, 0x4C), 0x1000);
  EXPECT_EQ(m.PeekWord(0x40, 0x4E), 0);
  EXPECT_EQ(m.PeekWord(0x40, 0x63), 0x3D4);
  // The BIOS keeps the number of rows less one here, so 25 rows read as 24.
  EXPECT_EQ(m.Peek(0x40, 0x84), 24);
  EXPECT_EQ(m.PeekWord(0xB800, 0x7000 + 10), 0x0720);

  Regs r = Call(m, 0x10, 0x0F00);
  EXPECT_EQ(r.al(), 3);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_EQ(r.bh(), 0);
}

// The refusal shows in the mode byte at 40:49, which still holds the start-up mode 3 after the
// request for mode 7.
TEST(VideoModeSet, ColourCardRefusesMonochromeMode) {
  Machine m;
  Call(m, 0x10, 0x0007);
  EXPECT_EQ(m.Peek(0x40, 0x49), 3);
}

// The cell is poked while page 0 is shown, at 2 x 1000h, and must appear at the top left once page
// 2 is selected. Words hold the character low and the attribute high: 4E41h is 41h in 4Eh. Page 8
// is refused because mode 3 has pages 0 to 7.
TEST(VideoPages, SelectedPageIsWhatTheHostSees) {
  Machine m;
  m.PokeWord(0xB800, 0x2000, 0x4E41);  // 'A' yellow on red, page 2 top-left
  Call(m, 0x10, 0x0502);
  EXPECT_EQ(m.Peek(0x40, 0x62), 2);
  EXPECT_EQ(m.PeekWord(0x40, 0x4E), 0x2000);
  expectCell(Shot(m), 1, 1, 'A', 0x4E);
  Call(m, 0x10, 0x0508);  // no page 8: nothing changes
  EXPECT_EQ(m.Peek(0x40, 0x62), 2);
}

// BH names the page and DX holds row and column from 0, so 0A05h is row 10, column 5. Page 1's
// cursor is set last, yet the screen must report page 0's, since page 0 is still the active one.
TEST(VideoCursor, EachPageKeepsItsOwnPosition) {
  Machine m;
  Call(m, 0x10, 0x0200, 0x0000, 0, 0x0A05);
  Call(m, 0x10, 0x0200, 0x0100, 0, 0x1833);
  EXPECT_EQ(Call(m, 0x10, 0x0300, 0x0000).dx, 0x0A05);
  EXPECT_EQ(Call(m, 0x10, 0x0300, 0x0100).dx, 0x1833);
  EXPECT_EQ(m.PeekWord(0x40, 0x50), 0x0A05);
  TextScreen s = Shot(m);
  EXPECT_EQ(s.cursorRow, 10);
  EXPECT_EQ(s.cursorColumn, 5);
}

TEST(VideoCursor, ShapeDecidesVisibility) {
  struct Case {
    uint16_t shape;
    bool visible;
  } cases[] = {{0x0607, true}, {0x1600, false}, {0x2607, false}, {0x000D, true}};
  for (auto c : cases) {
    Machine m;
    Call(m, 0x10, 0x0100, 0, c.shape);
    EXPECT_EQ(Call(m, 0x10, 0x0300).cx, c.shape);
    EXPECT_EQ(Shot(m).cursorVisible, c.visible) << std::hex << c.shape;
  }
}

TEST(VideoWrite, CharacterAndAttributeRunFromTheCursorWithoutMovingIt) {
  Machine m;
  // Counted from 0 this is row 5, column 78, so a run of four fills the last two cells of the row
  // and goes on into the first two of the next.
  Call(m, 0x10, 0x0200, 0, 0, 0x054E);  // row 6, column 79 (1-based)
  Call(m, 0x10, 0x0958, 0x001F, 4);     // 'X' in 1Fh, four times
  TextScreen s = Shot(m);
  expectCell(s, 6, 78, ' ', 0x07);
  expectCell(s, 6, 79, 'X', 0x1F);
  expectCell(s, 6, 80, 'X', 0x1F);
  expectCell(s, 7, 1, 'X', 0x1F);
  expectCell(s, 7, 2, 'X', 0x1F);
  expectCell(s, 7, 3, ' ', 0x07);
  EXPECT_EQ(Call(m, 0x10, 0x0300).dx, 0x054E);

  // Function 0Ah takes no attribute in text modes: the 70h in BL must be ignored and the cell keep
  // 1Fh, which function 08h then returns in AH.
  Call(m, 0x10, 0x0A59, 0x0070, 1);  // 'Y', attribute kept
  expectCell(Shot(m), 6, 79, 'Y', 0x1F);
  EXPECT_EQ(Call(m, 0x10, 0x0800).ax, 0x1F59);
}

// The version must rise for a cursor move as well as for a changed cell, but not for a read of
// video memory.
TEST(VideoWrite, ChangesGrowTheScreenVersion) {
  Machine m;
  uint64_t v0 = m.screenVersion();
  m.Poke(0xB800, 0, 'A');
  uint64_t v1 = m.screenVersion();
  EXPECT_GT(v1, v0);
  m.Peek(0xB800, 0);
  EXPECT_EQ(m.screenVersion(), v1);
  Call(m, 0x10, 0x0200, 0, 0, 0x0101);
  EXPECT_GT(m.screenVersion(), v1);
}

TEST(VideoBlink, IntensitySelectSwitchesBlinkingOff) {
  Machine m;
  EXPECT_TRUE(Shot(m).blinkEnabled);
  // BL = 0 gives attribute bit 7 to bright backgrounds instead of blinking; the BIOS data area
  // mirrors the choice in bit 5 of 40:65.
  Call(m, 0x10, 0x1003, 0x0000);
  EXPECT_FALSE(Shot(m).blinkEnabled);
  EXPECT_EQ(m.Peek(0x40, 0x65) & 0x20, 0);
  Call(m, 0x10, 0x1003, 0x0001);
  EXPECT_TRUE(Shot(m).blinkEnabled);
}

TEST(VideoInformation, VgaAnswersFontEgaAndCombinationCalls) {
  Machine m;
  Regs font = Call(m, 0x10, 0x1130, 0, 0, 0);
  // DL is the number of rows less one and CX the height of a character in lines.
  EXPECT_EQ(font.dl(), 24);
  EXPECT_EQ(font.cx, 16);
  Regs ega = Call(m, 0x10, 0x1200, 0x0010);
  EXPECT_EQ(ega.bh(), 0);
  EXPECT_EQ(ega.bl(), 3);
  EXPECT_NE(ega.cl() & 6, 6);
  Regs dcc = Call(m, 0x10, 0x1A00);
  // AL returning the function number is how a program learns that the call exists; BL = 08h means
  // a VGA with a colour display.
  EXPECT_EQ(dcc.al(), 0x1A);
  EXPECT_EQ(dcc.bl(), 0x08);
}

TEST(VideoMemory, ColourVgaHasNoMemoryAtB000) {
  Machine m;
  m.Poke(0xB000, 0x10, 0x55);
  // The poked 55h is lost, and an address without memory reads as FFh.
  EXPECT_EQ(m.Peek(0xB000, 0x10), 0xFF);
  m.Poke(0xB800, 0x10, 0x55);
  EXPECT_EQ(m.Peek(0xB800, 0x10), 0x55);
}

}  // namespace
}  // namespace pc::testing

namespace pc::testing {
namespace {

TEST(VideoScroll, WindowMovesUpAndBlanksItsBottomInTheGivenAttribute) {
  Machine m;
  // Column 10 of rows 0 to 3 gets 'A' to 'D'. Up one line leaves B, C, D and a 1Eh blank; down one
  // then gives a 2Fh blank, B, C, D, the first blank having dropped out at the bottom.
  for (int row = 0; row < 4; ++row)
    m.PokeWord(0xB800, static_cast<uint16_t>((row * 80 + 10) * 2),
               static_cast<uint16_t>(0x0741 + row));
  Call(m, 0x10, 0x0601, 0x1E00, 0x000A, 0x030A);  // rows 0-3, column 10, one line
  TextScreen s = Shot(m);
  expectCell(s, 1, 11, 'B', 0x07);
  expectCell(s, 3, 11, 'D', 0x07);
  expectCell(s, 4, 11, ' ', 0x1E);
  expectCell(s, 1, 12, ' ', 0x07);  // outside the window
  Call(m, 0x10, 0x0701, 0x2F00, 0x000A, 0x030A);
  s = Shot(m);
  expectCell(s, 1, 11, ' ', 0x2F);
  expectCell(s, 2, 11, 'B', 0x07);
}

// Every cell of the active page after a scroll, against the rule: a cell of the window takes the
// cell `lines` rows below it (up) or above it (down) where that lies in the window, and the blank
// in the given attribute where it does not; every cell outside the window keeps what it held.
TEST(VideoScroll, EveryCellOfTheWindowTakesTheCellLinesAwayAndNothingElseMoves) {
  struct Case {
    const char* name;
    Adapter adapter;
    uint8_t mode, page;
    bool up;
    uint8_t top, left, bottom, right, lines;
  } cases[] = {
      {"whole screen up a line", Adapter::Vga, 3, 0, true, 0, 0, 24, 79, 1},
      {"a middle window up three", Adapter::Vga, 3, 0, true, 5, 20, 12, 59, 3},
      {"a middle window down three", Adapter::Vga, 3, 0, false, 5, 20, 12, 59, 3},
      {"0 lines blanks the window", Adapter::Vga, 3, 0, true, 2, 3, 9, 70, 0},
      {"as many lines as rows blank it", Adapter::Vga, 3, 0, false, 2, 3, 9, 70, 8},
      {"past the screen's edges is cut", Adapter::Vga, 3, 0, true, 20, 75, 0x30, 0x90, 2},
      {"one row, one column", Adapter::Vga, 3, 0, false, 24, 79, 24, 79, 1},
      {"on page 2", Adapter::Vga, 3, 2, false, 0, 0, 24, 79, 2},
      {"monochrome, whole screen", Adapter::Mda, 7, 0, true, 0, 0, 24, 79, 1},
      {"CGA, the last page", Adapter::Cga, 3, 3, false, 1, 1, 23, 78, 1},
      {"CGA, 40 columns", Adapter::Cga, 1, 2, true, 3, 4, 20, 35, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineConfig config;
    config.adapter = c.adapter;
    Machine m(config);
    Call(m, 0x10, c.mode);
    Call(m, 0x10, static_cast<uint16_t>(0x0500 | c.page));
    const int columns = m.PeekWord(0x40, 0x4A);
    const uint16_t segment = c.mode == 7 ? 0xB000 : 0xB800;
    // The page size comes from the BIOS data area at each call, so this gives right offsets only
    // after the mode set above. On page 2 of mode 3, row 1, column 0 is 2 x 1000h + 160 = 20A0h.
    const auto at = [&](int row, int column) {
      return static_cast<uint16_t>(c.page * m.PeekWord(0x40, 0x4C) + (row * columns + column) * 2);
    };
    std::vector<uint16_t> before;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < columns; ++column) {
        // The attribute is the row plus one and the letter shifts with row and column, so a cell
        // taken from a neighbouring row or column is noticed. Attributes run from 1 to 25, so none
        // of these cells equals the 4E20h blank.
        const auto cell = static_cast<uint16_t>(((row + 1) << 8) | ('A' + (row + column) % 26));
        m.PokeWord(segment, at(row, column), cell);
        before.push_back(cell);
      }
    }
    Call(m, 0x10, static_cast<uint16_t>((c.up ? 0x0600 : 0x0700) | c.lines), 0x4E00,
         static_cast<uint16_t>(c.top << 8 | c.left),
         static_cast<uint16_t>(c.bottom << 8 | c.right));
    // The expected window is cut to the screen. With top 20 and bottom 30h the bottom becomes 24
    // and the height 5; scrolling up 2, rows 20 to 22 take rows 22 to 24 and the last two are
    // blanked.
    const int bottom = std::min<int>(c.bottom, 24), right = std::min<int>(c.right, columns - 1);
    const int height = bottom - c.top + 1;
    // Zero lines, or at least as many as the window has rows, become the full height, which puts
    // every source row outside the window and so blanks all of it.
    const int lines = c.lines == 0 || c.lines >= height ? height : c.lines;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < columns; ++column) {
        // Source cells come from the copy made before the scroll, because source and destination
        // rows overlap in video memory.
        uint16_t want = before[static_cast<size_t>(row * columns + column)];
        if (row >= c.top && row <= bottom && column >= c.left && column <= right) {
          const int from = c.up ? row + lines : row - lines;
          want = from >= c.top && from <= bottom
                     ? before[static_cast<size_t>(from * columns + column)]
                     : uint16_t{0x4E20};
        }
        ASSERT_EQ(m.PeekWord(segment, at(row, column)), want)
            << "row " << row << ", column " << column;
      }
    }
  }
}

TEST(VideoTeletype, WritesAtTheCursorAndMovesIt) {
  Machine m;
  Call(m, 0x10, 0x0200, 0, 0, 0x184F);  // bottom-right corner
  Call(m, 0x10, 0x0E41);
  // After both characters the page has moved up exactly once: 'A' is on row 24, 'B' starts row 25,
  // and the cursor stands after it at row 24, column 1 counted from 0.
  Call(m, 0x10, 0x0E42);  // wraps and scrolls the page
  TextScreen s = Shot(m);
  expectCell(s, 24, 80, 'A', 0x07);
  expectCell(s, 25, 1, 'B', 0x07);
  EXPECT_EQ(Call(m, 0x10, 0x0300).dx, 0x1801);
}

}  // namespace
}  // namespace pc::testing
