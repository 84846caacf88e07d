// What the terminal front end sends for a screen: read back by a small terminal of the test's
// own (test_terminal.h), which counts every cell written.

#include "frontends/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "frontends/common/cp437.h"
#include "frontends/terminal/colors.h"
#include "test_terminal.h"

namespace frontends {
namespace {

TerminalTraits Traits(ColourLevel level) {
  TerminalTraits t;
  t.level = level;
  t.moveTo = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  t.forward = [](int n) {
    return n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + "C";
  };
  t.hideCursor = "\x1b[?25l";
  t.showCursor = "\x1b[?25h";
  return t;
}

// Every cell a different character or attribute, so that a cell shown in the wrong place shows.
pc::TextScreen Pattern() {
  pc::TextScreen s;
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kColumns; ++c) {
      s.cells[r][c] = {static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(1 + r % 7)};
    }
  }
  s.cursorVisible = false;
  return s;
}

TEST(ScreenWriter, TheFirstUpdateDrawsEveryCellWhereItBelongs) {
  ScreenWriter writer(Traits(ColourLevel::Colors256));
  TestTerminal t;
  const pc::TextScreen screen = Pattern();
  t.Feed(writer.Update(screen));
  EXPECT_EQ(t.cellsWritten, pc::kRows * pc::kColumns);
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kColumns; ++c) {
      ASSERT_EQ(t.cells[r][c].glyph, std::string(1, static_cast<char>(screen.cells[r][c].ch)))
          << "row " << r + 1 << " column " << c + 1;
    }
  }
}

TEST(ScreenWriter, OnlyChangedCellsAreSentAndEverythingAgainOnlyAfterInvalidate) {
  ScreenWriter writer(Traits(ColourLevel::Direct));
  pc::TextScreen screen = Pattern();
  {
    TestTerminal t;
    t.Feed(writer.Update(screen));
    ASSERT_EQ(t.cellsWritten, pc::kRows * pc::kColumns);
  }
  EXPECT_EQ(writer.Update(screen), "") << "nothing changed, nothing sent";

  // One cell, at row 13 column 40: that cell alone, in its new colours.
  screen.cells[12][39] = {0xDB, 0x4E};
  const std::string one = writer.Update(screen);
  TestTerminal t;
  t.Feed(one);
  EXPECT_EQ(t.cellsWritten, 1);
  ASSERT_EQ(t.written.size(), 1u);
  EXPECT_EQ(t.written[0], std::make_pair(12, 39));
  EXPECT_LT(one.size(), 60u) << one;

  // Three cells apart on one row and one on another: each run after one cursor move.
  screen.cells[0][0].ch = 'x';
  screen.cells[0][1].ch = 'y';
  screen.cells[0][70].ch = 'z';
  screen.cells[24][79].ch = 'w';
  TestTerminal four;
  four.Feed(writer.Update(screen));
  EXPECT_EQ(four.cellsWritten, 4);
  EXPECT_EQ(four.cells[0][0].glyph + four.cells[0][1].glyph + four.cells[0][70].glyph +
                four.cells[24][79].glyph,
            "xyzw");

  // A change of the blink bit's meaning changes every cell's look.
  screen.blinkEnabled = !screen.blinkEnabled;
  TestTerminal blink;
  blink.Feed(writer.Update(screen));
  EXPECT_EQ(blink.cellsWritten, pc::kRows * pc::kColumns);

  writer.Invalidate();  // a resize or a resume
  TestTerminal again;
  again.Feed(writer.Update(screen));
  EXPECT_EQ(again.cellsWritten, pc::kRows * pc::kColumns);
}

TEST(ScreenWriter, TheBottomRightCellIsLeftOutWhereWritingItScrolls) {
  TerminalTraits traits = Traits(ColourLevel::Colors256);
  traits.lastCellScrolls = true;
  ScreenWriter writer(traits);
  TestTerminal t;
  t.Feed(writer.Update(Pattern()));
  EXPECT_EQ(t.cellsWritten, pc::kRows * pc::kColumns - 1);
  EXPECT_EQ(t.cells[24][79].glyph, "");
  writer.SetSize(26, 81);  // no longer the terminal's last cell (and no room to centre)
  TestTerminal larger;
  larger.Feed(writer.Update(Pattern()));
  EXPECT_EQ(larger.cellsWritten, pc::kRows * pc::kColumns);
}

// A larger terminal shows the screen centred: every move, the cursor's too, at the offset; an
// odd spare row or column goes below and to the right.
TEST(ScreenWriter, ALargerTerminalShowsTheScreenCentred) {
  struct Case {
    int height, width, top, left;
  };
  for (const Case& c :
       {Case{25, 80, 0, 0}, Case{40, 120, 7, 20}, Case{26, 81, 0, 0}, Case{27, 83, 1, 1}}) {
    ScreenWriter writer(Traits(ColourLevel::Colors256));
    writer.SetSize(c.height, c.width);
    EXPECT_EQ(writer.top(), c.top);
    EXPECT_EQ(writer.left(), c.left);
    pc::TextScreen screen = Pattern();
    screen.cursorVisible = true;
    screen.cursorRow = 5;
    screen.cursorColumn = 8;
    const std::string out = writer.Update(screen);
    const std::string first =
        "\x1b[" + std::to_string(c.top + 1) + ";" + std::to_string(c.left + 1) + "H";
    EXPECT_EQ(out.rfind(first, 0), 0u) << c.height << " x " << c.width;
    const std::string cursor =
        "\x1b[" + std::to_string(c.top + 6) + ";" + std::to_string(c.left + 9) + "H";
    EXPECT_NE(out.find(cursor, out.size() - 40), std::string::npos) << c.height << " x " << c.width;
  }
}

TEST(ScreenWriter, TheCursorIsPlacedAfterTheCellsAndShapedAsThePcShapesIt) {
  TerminalTraits traits = Traits(ColourLevel::Colors256);
  traits.cursorShape = [](int style) { return "\x1b[" + std::to_string(style) + " q"; };
  ScreenWriter writer(traits);
  pc::TextScreen screen = Pattern();
  screen.cursorVisible = true;
  screen.cursorRow = 9;
  screen.cursorColumn = 19;
  screen.cursorStart = 6;  // an underline
  const std::string out = writer.Update(screen);
  EXPECT_TRUE(out.ends_with("\x1b[?25h\x1b[10;20H\x1b[3 q")) << out.substr(out.size() - 30);
  EXPECT_TRUE(writer.cursorShaped());
  screen.cursorStart = 0;  // a block: the field editor's insert mode
  EXPECT_EQ(writer.Update(screen), "\x1b[1 q");
  screen.cursorColumn = 20;  // a column on: a step forward
  EXPECT_EQ(writer.Update(screen), "\x1b[C");
  screen.cursorColumn = 2;  // back: the whole move
  EXPECT_EQ(writer.Update(screen), "\x1b[10;3H");
  screen.cursorVisible = false;
  EXPECT_EQ(writer.Update(screen), "\x1b[?25l");
}

// Attribute 1Eh (yellow on blue), 4Fh (bright white on red) and so on, at each colour level.
TEST(ScreenWriter, EachColourLevelWritesItsOwnForms) {
  struct Case {
    const char* what;
    uint8_t ch, attr;
    ColourLevel level;
    bool blinkEnabled;
    std::string rendition, glyph;
  };
  const Case cases[] = {
      {"direct: the VGA colours", 'F', 0x1E, ColourLevel::Direct, false,
       "\x1b[0;38;2;255;255;85;48;2;0;0;170m", "F"},
      {"256: the nearest cube entries", 'F', 0x1E, ColourLevel::Colors256, false,
       "\x1b[0;38;5;227;48;5;19m", "F"},
      {"16: the bright half as 90-97", 'F', 0x1E, ColourLevel::Colors16, false, "\x1b[0;93;44m",
       "F"},
      {"16: a bright background as 100-107", 'F', 0x90, ColourLevel::Colors16, false,
       "\x1b[0;30;104m", "F"},
      {"8: bold for the bright half", 'F', 0x1E, ColourLevel::Colors8, false, "\x1b[0;1;33;44m",
       "F"},
      {"8: blink while blinking is on", 'F', 0x9E, ColourLevel::Colors8, true, "\x1b[0;5;1;33;44m",
       "F"},
      {"mono: reverse for a background", 'F', 0x70, ColourLevel::Mono, false, "\x1b[0;7m", "F"},
      {"box drawing as UTF-8", 0xC9, 0x1F, ColourLevel::Colors256, false,
       "\x1b[0;38;5;231;48;5;19m", "\xe2\x95\x94"},
      {"a full block: a blank on its foreground", 0xDB, 0x04, ColourLevel::Direct, false,
       "\x1b[0;38;2;170;0;0;48;2;170;0;0m", " "},
      {"a full block at 16 colours", 0xDB, 0x1C, ColourLevel::Colors16, false, "\x1b[0;91;101m",
       " "},
      {"a bright full block at 8 colours stays a glyph", 0xDB, 0x0C, ColourLevel::Colors8, false,
       "\x1b[0;1;31;40m", "\xe2\x96\x88"},
      {"a dark full block at 8 colours", 0xDB, 0x74, ColourLevel::Colors8, false, "\x1b[0;31;41m",
       " "},
      {"the half blocks stay glyphs", 0xDF, 0x04, ColourLevel::Direct, false,
       "\x1b[0;38;2;170;0;0;48;2;0;0;0m", "\xe2\x96\x80"},
      {"text in its background colour is a blank", 'x', 0x44, ColourLevel::Colors256, false,
       "\x1b[0;38;5;124;48;5;124m", " "},
  };
  for (const Case& c : cases) {
    const CellOutput o =
        RenderCell({c.ch, c.attr}, pc::Adapter::Vga, c.blinkEnabled, c.level, true);
    EXPECT_EQ(FullRendition(o.pen, c.level), c.rendition) << c.what;
    EXPECT_EQ(o.glyph, c.glyph) << c.what;
  }
}

// On 16 and 8 colours, every pair of different PC colours stays two different terminal colours,
// and grey never meets bright white.
TEST(ScreenWriter, LowColourPairsKeepEveryReadableTextReadable) {
  for (const bool sixteen : {true, false}) {
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 16; ++bg) {
        if (fg == bg) continue;
        const LowColours c = LowColourPair(fg, bg, sixteen);
        SCOPED_TRACE(testing::Message()
                     << (sixteen ? "16" : "8") << " colours, " << fg << " on " << bg);
        EXPECT_NE(c.foreground, c.background);
        const int pair = c.foreground * 16 + c.background;
        EXPECT_TRUE(pair != 7 * 16 + 15 && pair != 15 * 16 + 7) << "grey meets bright white";
        EXPECT_TRUE(sixteen ? !c.bold : c.background < 8) << "bold only on 8, no bright background";
      }
    }
  }
  struct Case {
    int foreground, background;
    bool sixteen;
    LowColours out;
  };
  const Case cases[] = {
      // The status line's bright white on grey ("F2=Setup"): black on grey, at both levels.
      {15, 7, true, {0, 7, false}},
      {15, 7, false, {0, 7, false}},
      // Colours that stay apart keep the terminal's own.
      {14, 1, false, {3, 4, true}},
      {6, 0, true, {3, 0, false}},
      // Light blue on blue at 8 colours: bold blue on blue would be the same colour.
      {9, 1, false, {7, 4, true}},
      // Dark grey (the drop shadow) on black at 8 colours is bold black on black, so it turns
      // grey, not bold: bold would make it bright white. On a light background it stays bold
      // black, the 8 colours' dark grey; at 16 colours it is the terminal's own.
      {8, 0, false, {7, 0, false}},
      {8, 2, false, {0, 2, true}},
      {8, 7, false, {0, 7, true}},
      {8, 0, true, {8, 0, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LowColourPair(c.foreground, c.background, c.sixteen), c.out)
        << c.foreground << " on " << c.background << (c.sixteen ? " at 16" : " at 8");
  }
}

TEST(ScreenWriter, WithoutUtf8TheCharactersAreAscii) {
  for (int ch = 0; ch < 256; ++ch) {
    const CellOutput o = RenderCell({static_cast<uint8_t>(ch), 0x07}, pc::Adapter::Vga, true,
                                    ColourLevel::Colors256, false);
    ASSERT_EQ(o.glyph.size(), 1u) << ch;
    EXPECT_LT(static_cast<unsigned char>(o.glyph[0]), 0x80) << ch;
  }
}

// Without UTF-8 the box drawing goes through the terminal's line-drawing set, double lines as
// single ones, switched on only around its runs and off at the end; a letter the set lacks
// and everything else stay ASCII.
TEST(ScreenWriter, WithoutUtf8TheLinesComeFromTheTerminalsOwnSet) {
  // xterm's acsc less the vertical line, so that one falls back to ASCII.
  const auto set =
      LineDrawingOf("``aaffggjjkkllmmnnooppqqrrssttuuvvwwyyzz{{||}}~~", "\x1b(0", "\x1b(B");
  ASSERT_TRUE(set);
  EXPECT_FALSE(LineDrawingOf("", "\x1b(0", "\x1b(B"));
  EXPECT_FALSE(LineDrawingOf("qq", "", "\x1b(B"));
  TerminalTraits traits = Traits(ColourLevel::Colors256);
  traits.utf8 = false;
  traits.lineSet = set;
  ScreenWriter writer(traits);
  pc::TextScreen s;
  for (auto& row : s.cells)
    for (auto& cell : row) cell = {' ', 0x07};
  const uint8_t row[] = {0xC9, 0xCD, 0xBB, 'A', 0xDA, 0xC4, 0xBA, 0xB3};  // ╔═╗A┌─║│
  for (size_t i = 0; i < sizeof row; ++i) s.cells[0][i] = {row[i], 0x07};
  s.cursorVisible = false;
  const std::string out = writer.Update(s);
  EXPECT_NE(out.find("\x1b(0lqk\x1b(BA\x1b(0lq\x1b(B||"), std::string::npos)
      << testing::PrintToString(out);
  EXPECT_EQ(out.rfind("\x1b(0"), out.find("\x1b(0lq\x1b(B")) << "left on at the end";
  for (int ch = 0; ch < 256; ++ch) {
    const CellOutput o = RenderCell({static_cast<uint8_t>(ch), 0x07}, pc::Adapter::Vga, true,
                                    ColourLevel::Colors256, false, &*set);
    EXPECT_EQ(o.lineDrawing, Cp437ToLineDrawing(uint8_t(ch)) != 0 && ch != 0xB3 && ch != 0xBA)
        << ch;
  }
}

}  // namespace
}  // namespace frontends
