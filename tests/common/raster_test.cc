#include "frontends/common/raster.h"

#include <gtest/gtest.h>

namespace frontends {
namespace {

// A font whose every glyph has its eighth dot column lit on line 3 and its first column on
// line 5, so the ninth column shows whether it repeats the eighth.
Font EdgeFont() {
  Font f;
  for (auto& g : f.glyphs) {
    g[3] = 0x01;
    g[5] = 0x80;
  }
  return f;
}

pc::TextScreen BlankScreen(pc::Adapter adapter = pc::Adapter::Vga) {
  pc::TextScreen s;
  s.adapter = adapter;
  s.cursorVisible = false;
  return s;
}

uint32_t Dot(const Frame& f, int row, int col, int dotX, int line) {
  return f.at(col * kCellWidth + dotX, row * kCellHeight + line);
}

TEST(Raster, NinthColumnRepeatsOnlyForLineDrawingC0ToDF) {
  struct Case {
    uint8_t ch;
    bool repeats;
  } cases[] = {{0xB0, false}, {0xB1, false}, {0xB2, false}, {0xBF, false},
               {0xC0, true},  {0xC4, true},  {0xCD, true},  {0xDB, true},
               {0xDF, true},  {0xE0, false}, {0x41, false}};
  const Font font = EdgeFont();
  for (const Case& c : cases) {
    pc::TextScreen s = BlankScreen();
    s.cells[2][7] = {c.ch, 0x1E};  // yellow on blue
    Frame f;
    RenderScreen(s, font, {}, f);
    SCOPED_TRACE(testing::Message() << std::hex << int(c.ch));
    EXPECT_EQ(Dot(f, 2, 7, 7, 3), 0xFFFF55u);
    EXPECT_EQ(Dot(f, 2, 7, 8, 3), c.repeats ? 0xFFFF55u : 0x0000AAu);
    EXPECT_EQ(Dot(f, 2, 7, 0, 5), 0xFFFF55u);
    EXPECT_EQ(Dot(f, 2, 7, 8, 5), 0x0000AAu);  // the first column never spills over
    EXPECT_EQ(Dot(f, 2, 7, 1, 3), 0x0000AAu);
  }
}

TEST(Raster, EveryPaletteEntryAsForegroundAndBackground) {
  Font font;
  font.glyphs[0xDB].fill(0xFF);  // full block: all foreground
  pc::TextScreen s = BlankScreen();
  s.blinkEnabled = false;
  for (int c = 0; c < 16; ++c) {
    s.cells[0][c] = {0xDB, uint8_t(c)};
    s.cells[1][c] = {0x20, uint8_t(c << 4)};
  }
  Frame f;
  RenderScreen(s, font, {}, f);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(Dot(f, 0, c, 4, 8), kVgaPalette[c]) << c;
    EXPECT_EQ(Dot(f, 1, c, 4, 8), kVgaPalette[c]) << c;
  }
  EXPECT_EQ(kVgaPalette[6], 0xAA5500u);  // brown, not dark yellow
}

TEST(Raster, Attribute8EBlinksOrBrightensTheBackground) {
  Font font;
  font.glyphs['X'].fill(0x0F);  // right half foreground, left half background
  struct Case {
    bool blinkEnabled, textOn;
    uint32_t fg, bg;
  } cases[] = {
      {true, true, 0xFFFF55, 0x000000},    // yellow on black, shown
      {true, false, 0x000000, 0x000000},   // blinked off: all background
      {false, true, 0xFFFF55, 0x555555},   // bright background: yellow on dark grey
      {false, false, 0xFFFF55, 0x555555},  // no blinking at all then
  };
  for (const Case& c : cases) {
    pc::TextScreen s = BlankScreen();
    s.blinkEnabled = c.blinkEnabled;
    s.cells[10][40] = {'X', 0x8E};
    Frame f;
    RenderScreen(s, font, {c.textOn, true}, f);
    SCOPED_TRACE(testing::Message() << c.blinkEnabled << c.textOn);
    EXPECT_EQ(Dot(f, 10, 40, 6, 0), c.fg);
    EXPECT_EQ(Dot(f, 10, 40, 1, 0), c.bg);
  }
}

TEST(Raster, CursorLinesFromItsShape) {
  struct Case {
    pc::Adapter adapter;
    uint8_t start, end;
    bool visible;
    int first, last;  // -1: hidden
  } cases[] = {
      {pc::Adapter::Vga, 6, 7, true, 14, 15},     // CGA underline, scaled to 16 lines
      {pc::Adapter::Vga, 0, 7, true, 1, 15},      // CGA block
      {pc::Adapter::Vga, 13, 14, true, 13, 14},   // already in 16-line terms
      {pc::Adapter::Mda, 12, 13, true, 13, 15},   // monochrome underline of a 14-line cell
      {pc::Adapter::Ega, 0, 13, true, 0, 15},     // 14-line block
      {pc::Adapter::Vga, 7, 6, true, -1, -1},     // start after end hides
      {pc::Adapter::Vga, 0x20, 7, true, -1, -1},  // the hide bit
      {pc::Adapter::Vga, 6, 7, false, -1, -1},
  };
  Font font;
  for (const Case& c : cases) {
    pc::TextScreen s = BlankScreen(c.adapter);
    s.cursorStart = c.start;
    s.cursorEnd = c.end;
    s.cursorVisible = c.visible;
    s.cursorRow = 4;
    s.cursorColumn = 9;
    s.cells[4][9] = {0x20, 0x07};
    Frame f;
    RenderScreen(s, font, {true, true}, f);
    SCOPED_TRACE(testing::Message() << int(c.adapter) << " " << int(c.start) << "-" << int(c.end));
    const uint32_t on = pc::AdapterTraitsOf(c.adapter).monochrome ? kPhosphorNormal : 0xAAAAAA;
    for (int line = 0; line < kCellHeight; ++line) {
      const bool lit = line >= c.first && line <= c.last;
      EXPECT_EQ(Dot(f, 4, 9, 0, line), lit ? on : 0u) << line;
      EXPECT_EQ(Dot(f, 4, 9, 8, line), lit ? on : 0u) << line;
    }
    EXPECT_EQ(ScreenBlinks(s), c.first >= 0);
    // In the off phase of its blinking the cursor is not drawn.
    RenderScreen(s, font, {true, false}, f);
    EXPECT_EQ(Dot(f, 4, 9, 0, 15), 0u);
  }
}

TEST(Raster, CursorKeepsTheForegroundWhileTextBlinksOff) {
  Font font;
  pc::TextScreen s = BlankScreen();
  s.cursorVisible = true;
  s.cells[0][0] = {'A', 0x9C};  // blinking light red on blue
  Frame f;
  RenderScreen(s, font, {false, true}, f);
  EXPECT_EQ(Dot(f, 0, 0, 3, 15), 0xFF5555u);
  EXPECT_EQ(Dot(f, 0, 0, 3, 2), 0x0000AAu);
}

TEST(Raster, MonochromeAttributesAsPhosphor) {
  Font font;
  font.glyphs['M'].fill(0xF0);  // left half foreground
  struct Case {
    uint8_t attr;
    uint32_t fg, bg;
    bool underline;
  } cases[] = {
      {0x07, kPhosphorNormal, kPhosphorOff, false}, {0x0F, kPhosphorBright, kPhosphorOff, false},
      {0x70, kPhosphorOff, kPhosphorNormal, false}, {0x01, kPhosphorNormal, kPhosphorOff, true},
      {0x09, kPhosphorBright, kPhosphorOff, true},  {0x00, kPhosphorOff, kPhosphorOff, false},
      {0x1E, kPhosphorBright, kPhosphorOff, false},  // a colour attribute: no colours shown
  };
  for (pc::Adapter a :
       {pc::Adapter::Mda, pc::Adapter::Hercules, pc::Adapter::EgaMono, pc::Adapter::VgaMono}) {
    for (const Case& c : cases) {
      pc::TextScreen s = BlankScreen(a);
      s.cells[24][79] = {'M', c.attr};
      Frame f;
      RenderScreen(s, font, {}, f);
      SCOPED_TRACE(testing::Message() << int(a) << " attr " << std::hex << int(c.attr));
      EXPECT_EQ(Dot(f, 24, 79, 1, 2), c.fg);
      EXPECT_EQ(Dot(f, 24, 79, 6, 2), c.bg);
      EXPECT_EQ(Dot(f, 24, 79, 6, kUnderlineLine), c.underline ? c.fg : c.bg);
    }
  }
}

TEST(Raster, BlinkPhaseFollowsTheRetraceCount) {
  // VGA: 70 frames a second; the cursor toggles every 8 frames, characters every 16.
  EXPECT_EQ(BlinkPhaseAt(pc::Adapter::Vga, 0), (BlinkPhase{true, true}));
  EXPECT_EQ(BlinkPhaseAt(pc::Adapter::Vga, 120'000), (BlinkPhase{true, false}));
  EXPECT_EQ(BlinkPhaseAt(pc::Adapter::Vga, 240'000), (BlinkPhase{false, true}));
  EXPECT_EQ(BlinkPhaseAt(pc::Adapter::Vga, 460'000), (BlinkPhase{true, true}));
  for (uint64_t now : {0ull, 1ull, 114'000ull, 5'000'000'123ull}) {
    const uint64_t next = NextBlinkChangeUs(pc::Adapter::Vga, now);
    EXPECT_GT(next, now);
    EXPECT_LT(next - now, 115'000u);
    EXPECT_NE(BlinkPhaseAt(pc::Adapter::Vga, next).cursorOn,
              BlinkPhaseAt(pc::Adapter::Vga, next - 1).cursorOn);
  }
}

}  // namespace
}  // namespace frontends
