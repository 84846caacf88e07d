// The display probe and the direct output operations, checked cell by cell in video memory.
#include <cstddef>
#include <string>
#include <vector>

#include "fixture.h"
#include "services/big_font.h"
#include "services/screen_access.h"

namespace doralu::testing {
namespace {

// Runs the library's display calls on emulated machines and compares the result with bytes read
// straight from emulated video memory. A test builds a Lab, seeds cells with PutCell or Pattern so
// that a stray write shows, makes the library call, and then checks character and attribute at
// 1-based rows and columns. The adapter tests use a new Lab per table row, because the library
// settles its video segment once and keeps it. The glyph tests look at the font table directly,
// and the snow tests compare the emulated clock as well as the cells.
TEST(DisplayProbe, ClassifiesEachAdapter) {
  struct Case {
    pc::Adapter adapter;
    int displayClass;
  } cases[] = {
      {pc::Adapter::Mda, kDisplayMonochrome}, {pc::Adapter::Hercules, kDisplayHercules},
      {pc::Adapter::Cga, kDisplayCga},        {pc::Adapter::EgaMono, kDisplayEgaMono},
      {pc::Adapter::Ega, kDisplayEgaColor},   {pc::Adapter::VgaMono, kDisplayVgaMono},
      {pc::Adapter::Vga, kDisplayVgaColor},
  };
  for (const Case& c : cases) {
    Lab lab(WithAdapter(c.adapter));
    EXPECT_EQ(lab.lib.ProbeDisplayClass(), c.displayClass) << static_cast<int>(c.adapter);
  }
}

TEST(DisplayProbe, SurveyReportsMemoryRowsAndFlags) {
  struct Case {
    pc::Adapter adapter;
    int mode, rows, egaMemoryKB, flags;
  } cases[] = {
      {pc::Adapter::Mda, 7, 25, 0, kAdapterMonoMemory},
      {pc::Adapter::Hercules, 7, 25, 0, kAdapterMonoMemory | kAdapterHercules},
      {pc::Adapter::Cga, 3, 25, 0, kAdapterColorMode | kAdapterColorMemory},
      {pc::Adapter::EgaMono, 7, 25, 128, kAdapterEgaMono},
      {pc::Adapter::Ega, 3, 25, 128, kAdapterColorMode | kAdapterEgaColor},
      {pc::Adapter::VgaMono, 7, 25, 256, kAdapterVgaMono},
      {pc::Adapter::Vga, 3, 25, 256, kAdapterColorMode | kAdapterVgaColor},
  };
  for (const Case& c : cases) {
    pc::MachineConfig config = WithAdapter(c.adapter);
    // A 0 in the table is an expected answer, not a setting: such a machine is still configured
    // with 256 KB, so the 0 has to come from the adapter type. For the EGA rows the table's 128 is
    // both configured and expected back.
    config.egaMemoryKB = static_cast<uint16_t>(c.egaMemoryKB == 0 ? 256 : c.egaMemoryKB);
    Lab lab(config);
    VideoSurvey s = lab.lib.SurveyVideoSystem();
    SCOPED_TRACE(static_cast<int>(c.adapter));
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ(s.columns, 80);
    EXPECT_EQ(s.rows, c.rows);
    EXPECT_EQ(s.egaMemoryKB, c.egaMemoryKB);
    EXPECT_EQ(s.adapterFlags, c.flags);
  }
}

TEST(DisplayProbe, SurveyLeavesEgaMemoryAloneWithoutEgaBios) {
  Lab lab(WithAdapter(pc::Adapter::Cga));
  // 77 is a marker no survey would produce. The form with output arguments leaves it alone on a
  // CGA, while the form returning a struct reports 0 for the same adapter.
  int mode = 0, columns = 0, rows = 0, ega = 77, flags = 0;
  lab.lib.SurveyVideoSystem(mode, columns, rows, ega, flags);
  EXPECT_EQ(ega, 77);
}

TEST(PrintAtCursor, WritesAtTheCursorWithoutMovingIt) {
  Lab lab;
  lab.PutCell(3, 10, 'x', 0x1F);
  lab.PutCell(3, 11, 'y', 0x1F);
  lab.SetCursor(3, 10);
  // With KEEP_ATTRIBUTES just the character bytes change, so both cells must still show the 1Fh
  // put there beforehand.
  lab.lib.PrintAtCursor("ab", KEEP_ATTRIBUTES);
  expectCell(lab.Page(), 3, 10, 'a', 0x1F);
  expectCell(lab.Page(), 3, 11, 'b', 0x1F);

  // Starting at column 79 leaves room for two characters, so the third shows whether the text runs
  // on through memory or is cut at the row's end.
  lab.SetCursor(4, 79);
  lab.lib.PrintAtCursor("XYZ", 0x4E);
  expectCell(lab.Page(), 4, 79, 'X', 0x4E);
  expectCell(lab.Page(), 4, 80, 'Y', 0x4E);
  expectCell(lab.Page(), 5, 1, 'Z', 0x4E);  // a long text goes on in the next row

  pc::TextScreen screen;
  lab.machine.Snapshot(screen);
  // The snapshot counts from 0, so row 4, column 79 reads back as 3 and 78, although three
  // characters were written from there.
  EXPECT_EQ(screen.cursorRow, 3);
  EXPECT_EQ(screen.cursorColumn, 78);
}

TEST(PrintAtCursor, EmptyTextWritesNothing) {
  Lab lab;
  // The cell gets an unusual character and attribute, so that a write of either byte would be
  // noticed.
  lab.PutCell(2, 2, 'q', 0x21);
  lab.SetCursor(2, 2);
  lab.lib.PrintAtCursor("", 0x70);
  expectCell(lab.Page(), 2, 2, 'q', 0x21);
}

// The plain form writes page 0's memory at the active page's cursor; the mouse-safe form
// writes the active page itself.
TEST(PrintAtCursor, PageHandling) {
  Lab lab;
  lab.SetActivePage(1);
  // The cursor is placed on page 1 alone. Finding the text at row 6, column 7 of page 0 therefore
  // shows that the position came from the active page and the memory from page 0.
  lab.SetCursor(6, 7, 1);
  lab.lib.PrintAtCursor("p", 0x17);
  expectCell(lab.Page(0), 6, 7, 'p', 0x17);
  lab.lib.PrintAtCursorMouseSafe("q", 0x17);
  expectCell(lab.Page(1), 6, 7, 'q', 0x17);
  // Page 0 still holding 'p' shows that the second call wrote to page 1 and nowhere near the first
  // text.
  expectCell(lab.Page(0), 6, 7, 'p', 0x17);
}

TEST(PrintAt, WritesEveryByteWithTheAttributeAndIgnoresBadPages) {
  Lab lab;
  // The explicit length keeps the zero byte inside the string; built from the literal alone it
  // would end after 'a'. Printed from column 80, 'a' closes row 10, and the zero byte and 'b' fall
  // on columns 1 and 2 of row 11.
  std::string text("a\0b", 3);
  lab.lib.PrintAt(text, 2, 10, 80, KEEP_ATTRIBUTES);  // 255 is just an attribute here
  expectCell(lab.Page(2), 10, 80, 'a', 0xFF);
  expectCell(lab.Page(2), 11, 1, 0, 0xFF);
  expectCell(lab.Page(2), 11, 2, 'b', 0xFF);

  lab.PutCell(1, 1, 'k', 0x07);
  // Pages 4 and -1 lie outside the accepted range, and neither may be redirected to page 0 or
  // written at its computed offset. That is why both page 0 and the memory where page 4 would
  // start are examined.
  lab.lib.PrintAt("zz", 4, 1, 1, 0x70);
  lab.lib.PrintAt("zz", -1, 1, 1, 0x70);
  expectCell(lab.Page(), 1, 1, 'k', 0x07);
  EXPECT_EQ(lab.CellAt(1, 1, 4).ch, 0x20);
}

TEST(SetAttributeRun, RunsOnIntoTheNextRowAndLeavesCharacters) {
  Lab lab;
  lab.Pattern(1, 3);
  // Three cells from column 79 are columns 79 and 80 of row 1 and column 1 of row 2. The
  // neighbours at both ends keep their pattern attributes, 1 and 2, and the letters stay as
  // Pattern wrote them.
  lab.lib.SetAttributeRun(0, 1, 79, 0x5A, 3);
  expectCell(lab.Page(), 1, 78, 'A' + 79 % 26, 1);
  expectCell(lab.Page(), 1, 79, 'A' + 80 % 26, 0x5A);
  expectCell(lab.Page(), 1, 80, 'A' + 81 % 26, 0x5A);
  expectCell(lab.Page(), 2, 1, 'A' + 3 % 26, 0x5A);
  expectCell(lab.Page(), 2, 2, 'A' + 4 % 26, 2);

  // A length of 0 and a page of 4 both have to do nothing, so the first cell of row 3 keeps its
  // pattern attribute 3.
  lab.lib.SetAttributeRun(0, 3, 1, 0x5A, 0);
  lab.lib.SetAttributeRun(4, 3, 1, 0x5A, 5);
  expectCell(lab.Page(), 3, 1, 'A' + 4 % 26, 3);
}

TEST(FillAreaAttribute, PaintsTheRectangleOnTheChosenPage) {
  Lab lab;
  lab.Pattern(1, 25);
  // The arguments run top, left, bottom, right: rows 2 to 4 and columns 3 to 5. The loop looks one
  // cell further on all four sides, which catches a rectangle that is one too large.
  lab.lib.FillAreaAttribute(2, 3, 4, 5, 0x4F);
  for (int r = 1; r <= 5; ++r)
    for (int c = 2; c <= 6; ++c) {
      bool inside = r >= 2 && r <= 4 && c >= 3 && c <= 5;
      expectCell(lab.Page(), r, c, 'A' + (r + c) % 26, inside ? 0x4F : r);
    }

  lab.SetActivePage(2);
  lab.lib.FillAreaAttributeOnPage(1, 1, 1, 2, 0x31, 255);  // 255: the active page
  lab.lib.FillAreaAttributeOnPage(1, 1, 1, 1, 0x32, 3);
  // This form takes no page and follows the active one, here page 2, which is where its cell is
  // read back.
  lab.lib.FillAreaAttributeMouseSafe(2, 1, 2, 1, 0x33);
  EXPECT_EQ(lab.CellAt(1, 2, 2).attr, 0x31);
  EXPECT_EQ(lab.CellAt(1, 1, 3).attr, 0x32);
  EXPECT_EQ(lab.CellAt(2, 1, 2).attr, 0x33);
  // Page 0 still has the pattern's attribute 1 in its first cell, so none of the three fills fell
  // back to it.
  EXPECT_EQ(lab.CellAt(1, 1, 0).attr, 1);
}

TEST(DrawBoxOutline, EachStyleAndAnyOtherCharacter) {
  // The character fields are horizontal, vertical, then the corners top left, top right, bottom
  // left and bottom right. A style that is none of the four constants is used as the character
  // itself: 42 is the code of '*', so the whole outline is made of stars.
  struct Case {
    int style;
    uint8_t h, v, tl, tr, bl, br;
  } cases[] = {
      {kBoxSingle, 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},
      {kBoxDouble, 0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},
      {kBoxDoubleHorizontal, 0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},
      {kBoxDoubleVertical, 0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD},
      {42, '*', '*', '*', '*', '*', '*'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Lab lab;
    lab.PutCell(6, 12, 'i', 0x07);
    // The box covers rows 5 to 8 and columns 10 to 14. Row 8, column 15 lies just outside the
    // lower right corner and has to remain a blank.
    lab.lib.DrawBoxOutline(5, 10, 8, 14, c.style, 0x1E);
    expectCell(lab.Page(), 5, 10, c.tl, 0x1E);
    expectCell(lab.Page(), 5, 12, c.h, 0x1E);
    expectCell(lab.Page(), 5, 14, c.tr, 0x1E);
    expectCell(lab.Page(), 7, 10, c.v, 0x1E);
    expectCell(lab.Page(), 7, 14, c.v, 0x1E);
    expectCell(lab.Page(), 8, 10, c.bl, 0x1E);
    expectCell(lab.Page(), 8, 11, c.h, 0x1E);
    expectCell(lab.Page(), 8, 14, c.br, 0x1E);
    expectCell(lab.Page(), 6, 12, 'i', 0x07);  // inside untouched
    expectCell(lab.Page(), 8, 15, ' ', 0x07);
  }
}

TEST(DrawBoxOutline, KeepsAttributesWith255) {
  Lab lab;
  // The area gets 2Ch first, so that the outline drawn with 255 can be seen to replace characters
  // and keep colours.
  lab.lib.FillAreaAttribute(1, 1, 3, 3, 0x2C);
  lab.lib.DrawBoxOutline(1, 1, 3, 3, kBoxDouble, KEEP_ATTRIBUTES);
  expectCell(lab.Page(), 1, 1, 0xC9, 0x2C);
  expectCell(lab.Page(), 3, 3, 0xBC, 0x2C);
}

TEST(DrawFilledBox, OrdersCornersAndClearsTheInside) {
  Lab a, b;
  a.Pattern(1, 25);
  b.Pattern(1, 25);
  // The same box is given once with its lower right corner first and once with its upper left
  // corner first. Both screens have to match, including a margin of one cell around the frame.
  // Here 70h colours the inside and 1Fh the frame.
  a.lib.DrawFilledBox(0x70, kBoxSingle, 0x1F, 0, 12, 30, 8, 20);
  b.lib.DrawFilledBox(0x70, kBoxSingle, 0x1F, 0, 8, 20, 12, 30);
  for (int r = 7; r <= 13; ++r)
    for (int c = 19; c <= 31; ++c) EXPECT_EQ(a.CellAt(r, c), b.CellAt(r, c)) << r << "," << c;
  expectCell(a.Page(), 8, 20, 0xDA, 0x1F);
  expectCell(a.Page(), 8, 25, 0xC4, 0x1F);
  expectCell(a.Page(), 8, 30, 0xBF, 0x1F);
  expectCell(a.Page(), 10, 20, 0xB3, 0x1F);
  expectCell(a.Page(), 10, 21, ' ', 0x70);
  expectCell(a.Page(), 10, 29, ' ', 0x70);
  expectCell(a.Page(), 12, 20, 0xC0, 0x1F);
  expectCell(a.Page(), 12, 30, 0xD9, 0x1F);
  // Row 13 is the first row below the box, so it keeps the pattern: 13 + 25 = 38, 38 % 26 = 12,
  // which is 'M' with attribute 13.
  expectCell(a.Page(), 13, 25, 'A' + 38 % 26, 13);
}

TEST(DrawFilledBox, OneRowDrawsOnlyTheTopLine) {
  Lab lab;
  lab.Pattern(1, 25);
  // Top and bottom are both row 5, so the top corners and line are drawn and the bottom ones are
  // left out; otherwise C8h and BCh would overwrite the corners. Row 6 stays blank, so the box
  // does not grow to make room for them.
  lab.lib.DrawFilledBox(0x70, kBoxDouble, 0x1F, 1, 5, 1, 5, 4);
  expectCell(lab.Page(1), 5, 1, 0xC9, 0x1F);
  expectCell(lab.Page(1), 5, 2, 0xCD, 0x1F);
  expectCell(lab.Page(1), 5, 4, 0xBB, 0x1F);
  expectCell(lab.Page(1), 6, 1, ' ', 0x07);
  expectCell(lab.Page(), 5, 1, 'A' + 6 % 26, 5);  // page 0 untouched
}

TEST(BigFont, CapitalsAsDrawn) {
  // Holds the first and fourth of a glyph's five rows. Cells to the right of the width are blanks
  // (20h), so 'I' with width 1 has one drawn code and four blanks in a row.
  struct Case {
    char c;
    int width;
    std::array<uint8_t, 5> row1, row4;
  } cases[] = {
      {' ', 2, {0x20, 0x20, 0x20, 0x20, 0x20}, {0x20, 0x20, 0x20, 0x20, 0x20}},
      {'A', 3, {0xC9, 0xCD, 0xBB, 0x20, 0x20}, {0xCA, 0x20, 0xCA, 0x20, 0x20}},
      {'I', 1, {0xCB, 0x20, 0x20, 0x20, 0x20}, {0xCA, 0x20, 0x20, 0x20, 0x20}},
      {'K', 3, {0xCB, 0xC9, 0xB5, 0x20, 0x20}, {0xCA, 0x20, 0xCA, 0x20, 0x20}},
      {'M', 4, {0xC9, 0xBB, 0xC9, 0xBB, 0x20}, {0xCA, 0x20, 0x20, 0xCA, 0x20}},
      {'Q', 3, {0xC9, 0xCD, 0xBB, 0x20, 0x20}, {0xC8, 0xBC, 0xFD, 0x20, 0x20}},
      {'W', 4, {0xCB, 0x20, 0x20, 0xCB, 0x20}, {0xC8, 0xBC, 0xC8, 0xBC, 0x20}},
      {'Z', 3, {0xCD, 0xCD, 0xBB, 0x20, 0x20}, {0xC8, 0xCD, 0xCD, 0x20, 0x20}},
  };
  for (const Case& c : cases) {
    const BigGlyph* g = FindBigGlyph(static_cast<uint8_t>(c.c));
    // A missing glyph ends the test here, before the pointer is used below.
    ASSERT_NE(g, nullptr) << c.c;
    EXPECT_EQ(g->width, c.width) << c.c;
    EXPECT_EQ(g->rows[0], c.row1) << c.c;
    EXPECT_EQ(g->rows[3], c.row4) << c.c;
  }
}

// Every glyph keeps a blank column of spacing after its width, blanks beyond it, and only
// letters with a descender use the fifth row.
TEST(BigFont, CoversTheCodesWithSpacingAndDescenders) {
  // Comma and semicolon belong to the list as well as the five letters, because they too reach
  // into the fifth row.
  const std::string descenders = "gjpqy,;";
  for (int code = 0; code < 256; ++code) {
    // Glyphs exist from the blank to 'Z' and from 'a' to 'z'. The codes between those ranges, and
    // everything above 'z', have to give a null pointer.
    bool shouldExist = (code >= 0x20 && code <= 0x5A) || (code >= 0x61 && code <= 0x7A);
    const BigGlyph* g = FindBigGlyph(static_cast<uint8_t>(code));
    ASSERT_EQ(g != nullptr, shouldExist) << code;
    if (!g) continue;
    // Starting at the width itself covers the spacing column too. For a glyph of width 0 this
    // means all five columns have to be blank.
    for (int r = 0; r < 5; ++r)
      for (int k = g->width; k < 5; ++k) EXPECT_EQ(g->rows[r][k], 0x20) << code << " " << r;
    bool usesFifth = false;
    for (uint8_t b : g->rows[4]) usesFifth = usesFifth || b != 0x20;
    EXPECT_EQ(usesFifth, descenders.find(static_cast<char>(code)) != std::string::npos) << code;
  }
  EXPECT_EQ(FindBigGlyph('1')->width, 1);
  EXPECT_EQ(FindBigGlyph('7')->width, 3);
  // '&' has an entry, unlike '[', but its width is 0, so by the loop above it is entirely blank.
  EXPECT_EQ(FindBigGlyph('&')->width, 0);
}

TEST(DrawBigText, AdvancesByWidthPlusOneAndReportsTheLastColumn) {
  Lab lab;
  lab.Pattern(1, 25);
  int column = 19;
  // 'A' is 3 wide and takes columns 19 to 21 plus the spacing column 22, so 'B' starts at 23 and
  // its spacing column is 26. The column argument is input and output: it comes back as the last
  // painted column, 26, not as the next free one.
  lab.lib.DrawBigText(0, 5, column, 0x0E, "AB");
  EXPECT_EQ(column, 26);
  expectCell(lab.Page(), 5, 19, 0xC9, 0x0E);
  expectCell(lab.Page(), 5, 22, ' ', 0x0E);  // the spacing column is painted too
  expectCell(lab.Page(), 5, 23, 0xCB, 0x0E);
  expectCell(lab.Page(), 8, 26, ' ', 0x0E);
  expectCell(lab.Page(), 9, 19, ' ', 0x0E);  // the fifth row
  // Column 27 and row 10 border the painted area on the right and below, and both still show the
  // pattern.
  expectCell(lab.Page(), 5, 27, 'A' + 32 % 26, 5);
  expectCell(lab.Page(), 10, 19, 'A' + 29 % 26, 10);

  column = 10;
  lab.lib.DrawBigText(0, 12, column, 0x0E, "[I");  // no glyph: one column, nothing drawn
  // '[' uses up column 10, 'I' is drawn at 11 and its spacing column is 12, which is the value
  // reported.
  EXPECT_EQ(column, 12);
  expectCell(lab.Page(), 12, 10, 'A' + 22 % 26, 12);
  expectCell(lab.Page(), 12, 11, 0xCB, 0x0E);
}

TEST(DrawBigText, WrapsFiveRowsDownPastColumn77) {
  Lab lab;
  int column = 76;
  // 'A' starts at 76, which is not yet past 77, so it is drawn in full up to 78. The next start
  // would be 76 + 4 = 80, so 'B' moves to column 1 of row 6 and ends with its spacing column at 4.
  lab.lib.DrawBigText(0, 1, column, 0x0B, "AB");
  expectCell(lab.Page(), 1, 76, 0xC9, 0x0B);
  expectCell(lab.Page(), 1, 78, 0xBB, 0x0B);  // drawn whole
  expectCell(lab.Page(), 6, 1, 0xCB, 0x0B);   // next glyph at column 1, five rows down
  EXPECT_EQ(column, 4);
}

TEST(ReadScreenText, CopiesAtMostTheDestinationsLength) {
  Lab lab;
  lab.lib.PrintAt("HELLO", 1, 13, 78, 0x07);
  std::string three = "...";
  // Ten characters are asked for but the string has room for three, and it must not grow.
  lab.lib.ReadScreenText(three, 1, 13, 78, 10);
  EXPECT_EQ(three, "HEL");
  std::string wrapped = "......";
  // Reading from column 79 gives 'E' and 'L' from row 13 and 'L' and 'O' from row 14. The
  // destination is longer than the count, so its last two dots stay.
  lab.lib.ReadScreenText(wrapped, 1, 13, 79, 4);
  EXPECT_EQ(wrapped, "ELLO..");
  // A count of 0 and a page of 4 both leave the destination as it was.
  lab.lib.ReadScreenText(wrapped, 1, 13, 78, 0);
  lab.lib.ReadScreenText(wrapped, 4, 13, 78, 3);
  EXPECT_EQ(wrapped, "ELLO..");
}

TEST(SplitAttribute, BlinkBecomesForegroundAbove15) {
  // Bit 7 adds 16 to the foreground and is kept out of the background: 8Eh gives 14 + 16 = 30 on
  // 0, and FFh gives 15 + 16 = 31 on 7.
  struct Case {
    int attr, fg, bg;
  } cases[] = {{0x8E, 30, 0}, {0x1F, 15, 1}, {0x70, 0, 7}, {0xFF, 31, 7}};
  for (const Case& c : cases) {
    int fg = -1, bg = -1;
    Lab lab;
    lab.lib.SplitAttribute(c.attr, fg, bg);
    EXPECT_EQ(fg, c.fg) << c.attr;
    EXPECT_EQ(bg, c.bg) << c.attr;
  }
}

// The two groups find video memory by different rules: the CRT port at 463h for one, the
// equipment word (decided at the first use) for the other.
TEST(AddressingGroups, PortRuleAndEquipmentRuleDecidedOnce) {
  Lab mono(WithAdapter(pc::Adapter::Mda));
  mono.lib.PrintAt("m", 0, 1, 1, 0x07);
  // On a monochrome adapter both rules lead to B000h, so text from one group and a cleared area
  // from the other appear in the same memory.
  mono.lib.ClearArea(2, 1, 2, 1, 0x70);
  expectCell(mono.Page(0, 0xB000), 1, 1, 'm', 0x07);
  expectCell(mono.Page(0, 0xB000), 2, 1, ' ', 0x70);

  Lab lab;
  lab.lib.PrintAt("c", 0, 1, 1, 0x07);  // decides B800h
  uint16_t equipment = lab.machine.PeekWord(0x40, 0x10);
  // Setting both bits of 30h makes the equipment word say monochrome. This library has already
  // printed once, so the next text still has to go to B800h.
  lab.machine.PokeWord(0x40, 0x10, static_cast<uint16_t>(equipment | 0x30));
  lab.lib.PrintAt("d", 0, 1, 2, 0x07);
  expectCell(lab.Page(), 1, 2, 'd', 0x07);

  // A fresh library on a colour card whose equipment word says monochrome writes to B000h with
  // the fixed group; the BIOS group still follows the CRT port.
  ServiceLibrary fresh(lab.machine);
  fresh.PrintAt("e", 0, 3, 1, 0x07);
  EXPECT_NE(lab.CellAt(3, 1).ch, 'e');
  fresh.ClearArea(4, 1, 4, 1, 0x21);
  expectCell(lab.Page(), 4, 1, ' ', 0x21);
}

// On a CGA each guarded access waits for a retrace, which costs emulated time; the BIOS
// group guards only there, the fixed group on every colour adapter.
TEST(SnowGuard, WaitsForRetraceOnlyWhereTheRuleSays) {
  struct Case {
    pc::Adapter adapter;
    bool biosGroupWaits, fixedGroupWaits;
  } cases[] = {
      {pc::Adapter::Cga, true, true},
      {pc::Adapter::Vga, false, true},
      {pc::Adapter::Mda, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    Lab lab(WithAdapter(c.adapter));
    // The monochrome adapter's cells are read back at B000h, those of the colour adapters at
    // B800h.
    uint16_t seg = c.adapter == pc::Adapter::Mda ? 0xB000 : 0xB800;
    uint64_t t0 = lab.machine.nowUs();
    lab.lib.ClearArea(1, 1, 2, 80, 0x1E);
    uint64_t t1 = lab.machine.nowUs();
    // 160 characters fill rows 3 and 4 exactly, so the last 'g' is at row 4, column 80.
    lab.lib.PrintAt(std::string(160, 'g'), 0, 3, 1, 0x2F);
    uint64_t t2 = lab.machine.nowUs();
    // Equal times are as important as different ones: where no wait is due, the call must not move
    // the emulated clock at all.
    EXPECT_EQ(t1 > t0, c.biosGroupWaits);
    EXPECT_EQ(t2 > t1, c.fixedGroupWaits);
    expectCell(lab.Page(0, seg), 2, 80, ' ', 0x1E);
    expectCell(lab.Page(0, seg), 4, 80, 'g', 0x2F);
  }
}

// A routine's run of guarded accesses takes its waits together after the first access; the
// time, the first change to the screen and the cells are those of every access waiting in turn,
// wherever in the frame the run starts.
TEST(SnowGuard, ARunOfAccessesEndsWhereEachWaitingInTurnWould) {
  const std::string text(37, 'r');
  for (pc::Adapter adapter : {pc::Adapter::Cga, pc::Adapter::Ega, pc::Adapter::Vga}) {
    SCOPED_TRACE(static_cast<int>(adapter));
    // Two machines with the same adapter go through the same steps. One uses the library's own
    // calls; the other repeats them cell by cell, with a separate guarded access for each cell.
    Lab run(WithAdapter(adapter)), each(WithAdapter(adapter));
    const ScreenTarget fixed = ServiceAccess::FixedGeometry(each.lib, 0);
    std::vector<uint16_t> saved(3 * 30), savedEach(saved.size());
    // The step of 97 has no factor in common with 64, so the starting points do not keep falling
    // on the same offset within 64 microseconds.
    for (uint64_t start = 0; start < 262 * 64; start += 97) {
      for (Lab* lab : {&run, &each}) {
        // Both clocks move on by the same amount. They were found equal at the end of the previous
        // pass, so the two machines begin this one in step.
        lab->machine.AdvanceTo(lab->machine.nowUs() + 1000 + start);
        // Takes the change time left from earlier passes, so that the comparison further down
        // concerns this pass's writes.
        lab->machine.TakeScreenChangeUs();
      }
      run.lib.PrintAt(text, 0, 3, 5, 0x1F);
      uint32_t a = fixed.CellAddress(3, 5);
      for (char c : text) {
        // Character and attribute are written inside one guarded access, so there is one wait per
        // cell, not one per byte.
        ServiceAccess::Access(each.machine, fixed, [&] {
          each.machine.WriteByte(a, static_cast<uint8_t>(c));
          each.machine.WriteByte(a + 1, 0x1F);
        });
        a += 2;
      }
      // A difference ends the test at once, since clocks that have drifted apart would spoil the
      // later passes too.
      ASSERT_EQ(run.machine.nowUs(), each.machine.nowUs()) << start;
      ASSERT_EQ(run.machine.TakeScreenChangeUs(), each.machine.TakeScreenChangeUs()) << start;
      // Reads alike, through the BIOS group (guarded on a CGA only).
      run.lib.SaveArea(2, 1, 4, 30, saved);
      const ScreenTarget bios = ServiceAccess::BiosGeometry(each.machine, false);
      // Cells are read row by row from left to right, the order in which SaveArea fills its
      // buffer: rows 2 to 4 by 30 columns give the 90 words.
      for (int row = 2, i = 0; row <= 4; ++row)
        for (int col = 1; col <= 30; ++col, ++i)
          savedEach[static_cast<size_t>(i)] =
              ServiceAccess::GetWord(each.machine, bios, bios.CellAddress(row, col));
      ASSERT_EQ(run.machine.nowUs(), each.machine.nowUs()) << start;
      ASSERT_EQ(saved, savedEach) << start;
    }
    // 37 characters from column 5 end at column 41.
    expectCell(run.Page(), 3, 41, 'r', 0x1F);
  }
}

// A status port that never toggles (nothing answers at the CRT base kept in the BIOS data area)
// must not hold a guarded write for ever.
TEST(SnowGuard, AStatusPortThatNeverChangesDoesNotHang) {
  Lab lab;
  // The fixed group finds its segment through the equipment word, so this change affects the port
  // it polls and not where the text goes. The port's constant value means that a wait for a change
  // has to give up by itself.
  lab.machine.PokeWord(0x40, 0x63, 0x0300);  // status port 306h reads FFh
  lab.lib.PrintAt("ok", 0, 2, 3, 0x1A);
  expectCell(lab.Page(), 2, 3, 'o', 0x1A);
  expectCell(lab.Page(), 2, 4, 'k', 0x1A);
}

}  // namespace
}  // namespace doralu::testing
