// The bytes the screen writer spends between changed cells: only the parts of the rendition
// that change, the cheapest way over a gap of unchanged cells, and, whatever it elides, a
// terminal that ends up showing what a fresh full drawing of the same screen shows.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

#include "frontends/terminal/rendition.h"
#include "frontends/terminal/screen_writer.h"
#include "test_terminal.h"

namespace frontends {
namespace {

std::string Cup(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

TerminalTraits Traits(ColourLevel level, bool forward = true, bool newLine = false) {
  TerminalTraits t;
  t.level = level;
  t.moveTo = Cup;
  if (forward) {
    t.forward = [](int n) {
      return n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + "C";
    };
  }
  if (newLine) {  // output as it stands: CR LF
    t.nextLine = "\r\n";
    t.nextLineSent = 2;
    t.scrollRegion = [](int top, int bottom) {
      return "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
    };
  }
  t.hideCursor = "\x1b[?25l";
  t.showCursor = "\x1b[?25h";
  return t;
}

pc::TextScreen Filled(pc::Cell cell) {
  pc::TextScreen s;
  for (auto& row : s.cells) row.fill(cell);
  s.cursorVisible = false;
  return s;
}

// From one PC attribute to another: the SGR names the parts that differ and nothing else.
TEST(ScreenWriterBytes, OnlyThePartsOfTheRenditionThatChangeAreSent) {
  struct Case {
    const char* what;
    ColourLevel level;
    pc::Adapter adapter;
    bool blinkEnabled;
    uint8_t from, to;
    std::string sgr;
  };
  using L = ColourLevel;
  constexpr pc::Adapter kVga = pc::Adapter::Vga, kMda = pc::Adapter::Mda;
  const Case cases[] = {
      {"the same look", L::Colors256, kVga, false, 0x1E, 0x1E, ""},
      {"256: the foreground alone", L::Colors256, kVga, false, 0x1E, 0x1C, "\x1b[38;5;203m"},
      {"256: the background alone", L::Colors256, kVga, false, 0x1E, 0x4E, "\x1b[48;5;124m"},
      {"256: both colours, in one sequence", L::Colors256, kVga, false, 0x1E, 0x4C,
       "\x1b[38;5;203;48;5;124m"},
      {"direct: the foreground alone", L::Direct, kVga, false, 0x1E, 0x1F,
       "\x1b[38;2;255;255;255m"},
      {"direct: the background alone", L::Direct, kVga, false, 0x1E, 0x2E, "\x1b[48;2;0;170;0m"},
      {"16: the foreground alone", L::Colors16, kVga, false, 0x1E, 0x1C, "\x1b[91m"},
      {"16: a bright background alone", L::Colors16, kVga, false, 0x1E, 0x9E, "\x1b[104m"},
      {"8: bold alone goes off (yellow to brown is bold to plain)", L::Colors8, kVga, false, 0x1E,
       0x16, "\x1b[22m"},
      {"8: bold alone comes on", L::Colors8, kVga, false, 0x16, 0x1E, "\x1b[1m"},
      {"8: blink alone comes on", L::Colors8, kVga, true, 0x1E, 0x9E, "\x1b[5m"},
      {"8: blink alone goes off", L::Colors8, kVga, true, 0x9E, 0x1E, "\x1b[25m"},
      {"8: bold off and a new foreground", L::Colors8, kVga, false, 0x1E, 0x12, "\x1b[22;32m"},
      {"a monochrome card in colour: the underline goes off alone", L::Colors256, kMda, false, 0x01,
       0x07, "\x1b[24m"},
      {"a monochrome card in colour: blink goes off alone", L::Colors256, kMda, true, 0x87, 0x07,
       "\x1b[25m"},
      {"mono: reverse comes on", L::Mono, kMda, false, 0x07, 0x70, "\x1b[7m"},
      {"mono: underline comes on", L::Mono, kMda, false, 0x07, 0x01, "\x1b[4m"},
      {"mono: reverse goes off by a reset", L::Mono, kMda, false, 0x70, 0x07, "\x1b[0m"},
      {"mono: bright goes off by a reset, underline stays", L::Mono, kMda, false, 0x09, 0x01,
       "\x1b[0;4m"},
  };
  for (const Case& c : cases) {
    const Pen from = RenderCell({'F', c.from}, c.adapter, c.blinkEnabled, c.level, true).pen;
    const Pen to = RenderCell({'F', c.to}, c.adapter, c.blinkEnabled, c.level, true).pen;
    EXPECT_EQ(PenChange(from, to, c.level), c.sgr) << c.what;
  }
}

// The rendition stays from one update to the next: a cell in the colours last used needs none.
TEST(ScreenWriterBytes, TheRenditionIsKeptFromOneUpdateToTheNext) {
  ScreenWriter writer(Traits(ColourLevel::Colors256));
  pc::TextScreen s = Filled({'x', 0x1E});
  writer.Update(s);
  s.cells[3][4].ch = 'y';
  EXPECT_EQ(writer.Update(s), Cup(3, 4) + "y");
  s.cells[3][5] = {'z', 0x1C};  // where the cursor stands after the 'y'
  EXPECT_EQ(writer.Update(s), "\x1b[38;5;203mz");
  writer.Invalidate();  // the terminal may have been drawn on: everything again, from a reset
  EXPECT_EQ(writer.Update(s).rfind(Cup(0, 0) + "\x1b[0;38;5;227;48;5;19mx", 0), 0u);
}

// Two changed cells on row 6 with `gap` unchanged ones between: nothing between neighbours, the
// unchanged cells written again while that is shorter than the move, then the move forward
// (CSI n C), or the whole move where the terminal has no move forward.
TEST(ScreenWriterBytes, AGapOfUnchangedCellsTakesTheCheapestWay) {
  struct Case {
    const char* what;
    int gap;
    pc::Cell between;
    bool forward;
    std::string bytes;  // after the move to the first changed cell
  };
  const pc::Cell x{'x', 0x07}, line{0xCD, 0x07}, red{'x', 0x04};
  const Case cases[] = {
      {"neighbours", 0, x, true, "yy"},
      {"a gap of one is written again", 1, x, true, "yxy"},
      {"a gap of three is written again", 3, x, true, "yxxxy"},
      {"a gap of four, as long as CSI 4 C, is moved over", 4, x, true, "y\x1b[4Cy"},
      {"a long gap", 30, x, true, "y\x1b[30Cy"},
      {"two three-byte glyphs are moved over", 2, line, true, "y\x1b[2Cy"},
      {"one cell in other colours is moved over", 1, red, true, "y\x1b[Cy"},
      {"no move forward: six cells written again", 6, x, false, "yxxxxxxy"},
      {"no move forward: seven cells are as long as the move", 7, x, false, "y" + Cup(5, 18) + "y"},
  };
  for (const Case& c : cases) {
    ScreenWriter writer(Traits(ColourLevel::Colors256, c.forward));
    pc::TextScreen s = Filled(x);
    for (int k = 0; k < c.gap; ++k) s.cells[5][11 + k] = c.between;
    writer.Update(s);
    s.cells[5][10].ch = 'y';
    s.cells[5][11 + c.gap].ch = 'y';
    EXPECT_EQ(writer.Update(s), Cup(5, 10) + c.bytes) << c.what;
  }
}

// From the end of one row's changes to the next row: a new line and a move forward where that is
// shorter than the whole move, once the scroll region is known to be the whole terminal.
TEST(ScreenWriterBytes, TheNextRowIsANewLineAwayWhereThatIsShorter) {
  struct Case {
    const char* what;
    int fromRow, fromColumn, toRow, toColumn;
    std::string bytes;  // between the two changed cells
  };
  const Case cases[] = {
      {"to the next row's column 18", 10, 40, 11, 17, "\r\n\x1b[17C"},
      {"to the next row's first column", 10, 40, 11, 0, "\r\n"},
      {"to the second column", 10, 40, 11, 1, "\r\n\x1b[C"},
      {"as long as the whole move, which it stays", 3, 40, 4, 17, Cup(4, 17)},
      {"two rows on: the whole move", 10, 40, 12, 17, Cup(12, 17)},
  };
  for (const Case& c : cases) {
    ScreenWriter writer(Traits(ColourLevel::Colors256, true, true));
    pc::TextScreen s = Filled({'x', 0x07});
    const std::string first = writer.Update(s);
    EXPECT_EQ(first.rfind("\x1b[1;25r" + Cup(0, 0), 0), 0u) << "the region first, then home";
    s.cells[c.fromRow][c.fromColumn].ch = 'y';
    s.cells[c.toRow][c.toColumn].ch = 'z';
    EXPECT_EQ(writer.Update(s), Cup(c.fromRow, c.fromColumn) + "y" + c.bytes + "z") << c.what;
  }
  // Where a new line cannot be trusted there is none, and no scroll region either.
  ScreenWriter plain(Traits(ColourLevel::Colors256));
  pc::TextScreen s = Filled({'x', 0x07});
  EXPECT_EQ(plain.Update(s).find('r'), std::string::npos);
  s.cells[10][40].ch = 'y';
  s.cells[11][0].ch = 'z';
  EXPECT_EQ(plain.Update(s), Cup(10, 40) + "y" + Cup(11, 0) + "z");
}

// A blank shows its background alone, so it keeps whatever foreground the terminal has; where
// the cursor comes to stand on such a blank, the cell is written again in its own colours (a
// terminal may draw the cursor in the cell's foreground).
TEST(ScreenWriterBytes, ABlankKeepsTheForegroundButNotUnderTheCursor) {
  ScreenWriter writer(Traits(ColourLevel::Colors256));
  pc::TextScreen s = Filled({' ', 0x07});
  writer.Update(s);
  for (int k = 0; k < 3; ++k) {
    s.cells[10][17 + k] = {'1', 0x0D};  // light magenta
    s.cells[10][20 + k] = {' ', 0x0E};  // yellow, but blank
  }
  s.cells[10][23] = {'2', 0x0E};
  EXPECT_EQ(writer.Update(s), Cup(10, 17) + "\x1b[38;5;207m111   \x1b[38;5;227m2");
  s.cells[0][0] = {'3', 0x0D};
  s.cursorVisible = true;
  s.cursorRow = 10;
  s.cursorColumn = 21;
  EXPECT_EQ(writer.Update(s),
            Cup(0, 0) + "\x1b[38;5;207m3" + Cup(10, 21) + "\x1b[38;5;227m \x1b[?25h" + Cup(10, 21));
  s.cursorColumn = 20;  // in the colour the terminal has now, its own
  EXPECT_EQ(writer.Update(s), Cup(10, 20) + " " + Cup(10, 20));
  s.cursorColumn = 21;  // written in its own colour before: nothing to write
  EXPECT_EQ(writer.Update(s), "\x1b[C");
}

// --- Whatever the writer elides, the terminal shows what a full drawing shows ------------------

constexpr uint8_t kChars[] = {' ',  ' ',  'A',  'b',  '7',  0xDB, 0xDF, 0xB0, 0xC9,
                              0xCD, 0xBA, 0xC4, 0x0E, 0x00, 0xFF, '.',  ':'};
constexpr uint8_t kAttrs[] = {0x07, 0x0F, 0x70, 0x78, 0x01, 0x09, 0x00, 0x1E, 0x1F, 0x4F,
                              0x9E, 0xF0, 0x44, 0x0D, 0x0E, 0x87, 0x0C, 0x08, 0x2A, 0x7F};

// A reel-like block, a run, scattered cells, the cursor, the blink bit's meaning: changes of
// the kinds a game's screen makes.
void Mutate(pc::TextScreen& s, std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto cell = [&] { return pc::Cell{kChars[pick(sizeof kChars)], kAttrs[pick(sizeof kAttrs)]}; };
  switch (pick(8)) {
    case 0:
    case 1: {  // three reels of three columns, five rows
      for (int r = 10; r < 15; ++r) {
        const pc::Cell c = cell();
        for (int reel = 0; reel < 3; ++reel) {
          for (int k = 0; k < 3; ++k) s.cells[r][17 + 10 * reel + k] = c;
        }
      }
      break;
    }
    case 2: {  // a run on one row
      const int r = pick(pc::kRows), from = pick(pc::kColumns);
      const int to = std::min(pc::kColumns, from + 1 + pick(12));
      const pc::Cell c = cell();
      for (int k = from; k < to; ++k) s.cells[r][k] = c;
      break;
    }
    case 3:
    case 4: {  // scattered cells
      for (int n = pick(20); n >= 0; --n) s.cells[pick(pc::kRows)][pick(pc::kColumns)] = cell();
      break;
    }
    case 5: {
      s.cursorVisible = pick(3) != 0;
      s.cursorRow = pick(pc::kRows);
      s.cursorColumn = pick(pc::kColumns);
      s.cursorStart = pick(2) ? 6 : 0;
      break;
    }
    case 6: {  // the cursor steps on, as typing moves it
      s.cursorColumn = std::min(pc::kColumns - 1, s.cursorColumn + 1);
      s.cells[s.cursorRow][std::max(0, s.cursorColumn - 1)] = cell();
      break;
    }
    case 7:
      if (pick(4) == 0) s.blinkEnabled = !s.blinkEnabled;
      break;
  }
}

// A blank's foreground and boldness do not show, but under the cursor; on a monochrome
// terminal they are the terminal's own anyway.
template <class Terminal>
::testing::AssertionResult SameShown(const Terminal& got, const Terminal& want, int top, int left,
                                     const pc::TextScreen& s, ColourLevel level) {
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kColumns; ++c) {
      TestCell a = got.cells[r + top][c + left], b = want.cells[r + top][c + left];
      const bool cursorHere = s.cursorVisible && s.cursorRow == r && s.cursorColumn == c;
      if (b.glyph == " " && !b.look.underline && level != ColourLevel::Mono && !cursorHere) {
        a.look.foreground = b.look.foreground;
        a.look.bold = b.look.bold;
      }
      if (a != b) {
        return ::testing::AssertionFailure()
               << "row " << r + 1 << " column " << c + 1 << ": " << a << ", not " << b;
      }
    }
  }
  if (got.cursorVisible != want.cursorVisible ||
      (want.cursorVisible && (got.row != want.row || got.column != want.column))) {
    return ::testing::AssertionFailure() << "the cursor at " << got.row + 1 << ";" << got.column + 1
                                         << ", not " << want.row + 1 << ";" << want.column + 1;
  }
  return ::testing::AssertionSuccess();
}

template <int kHeight, int kWidth>
void CheckUpdates(TerminalTraits traits, pc::Adapter adapter, unsigned seed) {
  traits.height = kHeight;
  traits.width = kWidth;
  ScreenWriter writer(traits);
  writer.SetSize(kHeight, kWidth);
  TestTerminalOf<kHeight, kWidth> terminal;
  std::mt19937 random(seed);
  pc::TextScreen s = Filled({' ', 0x07});
  s.adapter = adapter;
  size_t bytes = 0;
  for (int step = 0; step < 150; ++step) {
    Mutate(s, random);
    const std::string out = writer.Update(s);
    bytes += out.size();
    terminal.Feed(out);
    ScreenWriter fresh(traits);
    fresh.SetSize(kHeight, kWidth);
    TestTerminalOf<kHeight, kWidth> want;
    want.Feed(fresh.Update(s));
    ASSERT_TRUE(SameShown(terminal, want, writer.top(), writer.left(), s, traits.level))
        << "after update " << step + 1;
    ASSERT_FALSE(terminal.lineSet) << "the line-drawing set is left on";
  }
  EXPECT_GT(bytes, 0u);
}

TEST(ScreenWriterBytes, EveryUpdateLeavesTheTerminalShowingTheFullDrawing) {
  const auto lineSet =
      LineDrawingOf("``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B");
  unsigned seed = 1;
  for (const ColourLevel level : {ColourLevel::Direct, ColourLevel::Colors256,
                                  ColourLevel::Colors16, ColourLevel::Colors8, ColourLevel::Mono}) {
    for (const pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Mda}) {
      for (const bool forward : {true, false}) {
        SCOPED_TRACE(testing::Message() << "level " << ColourLevelName(level) << ", adapter "
                                        << int(adapter) << (forward ? "" : ", no move forward"));
        CheckUpdates<25, 80>(Traits(level, forward), adapter, ++seed);
        CheckUpdates<25, 80>(Traits(level, forward, true), adapter, ++seed);
        // Without UTF-8, through the line-drawing set; the bottom-right cell left out.
        TerminalTraits ascii = Traits(level, forward);
        ascii.utf8 = false;
        ascii.lineSet = lineSet;
        ascii.lastCellScrolls = true;
        CheckUpdates<25, 80>(ascii, adapter, ++seed);
        // Centred in a larger terminal.
        CheckUpdates<27, 83>(Traits(level, forward, true), adapter, ++seed);
      }
    }
  }
}

}  // namespace
}  // namespace frontends
