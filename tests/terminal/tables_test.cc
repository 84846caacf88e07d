// The mapping tables of the front ends: code page 437, the PC colours, monochrome renditions.

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "frontends/common/cp437.h"
#include "frontends/terminal/colors.h"

namespace frontends {
namespace {

// Code 0 is left out because it shows as a blank, the same glyph as the space at 20h, so it could
// not pass the uniqueness check.
TEST(Cp437, EveryCharacterHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  for (int ch = 1; ch < 256; ++ch) {
    const char32_t u = kCp437ToUnicode[static_cast<size_t>(ch)];
    // These ranges shut out the C0 controls, DEL and the C1 controls 80h-9Fh. A0h itself must
    // pass, since FFh maps to the no-break space U+00A0.
    EXPECT_TRUE(u >= 0xA0 || (u >= 0x20 && u < 0x7F)) << "raw control code for " << ch;
    if (ch != 0x20) {
      EXPECT_TRUE(seen.insert(u).second) << "glyph used twice, at " << ch;
    }
  }
}

TEST(Cp437, GlyphsAndTheirUtf8Forms) {
  struct Case {
    uint8_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"},      {0x07, "•"}, {0x0D, "♪"},
      {0x10, "►"}, {0x1B, "←"}, {0x41, "A"}, {0x7F, "⌂"},      {0x80, "Ç"}, {0x9E, "₧"},
      {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xB3, "│"},      {0xBA, "║"}, {0xC4, "─"},
      {0xC9, "╔"}, {0xCD, "═"}, {0xCE, "╬"}, {0xD5, "╒"},      {0xDA, "┌"}, {0xDB, "█"},
      {0xDC, "▄"}, {0xDD, "▌"}, {0xDE, "▐"}, {0xDF, "▀"},      {0xE0, "α"}, {0xE1, "ß"},
      {0xF8, "°"}, {0xFB, "√"}, {0xFE, "■"}, {0xFF, "\u00a0"},
  };
  // The cast makes a failure print the code as a number; a uint8_t would be streamed as a raw
  // character.
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.ch), c.utf8) << int(c.ch);
}

TEST(Cp437, AsciiStandInsKeepFramesAndBlocksRecognisable) {
  for (int ch = 0x20; ch < 0x7F; ++ch) EXPECT_EQ(Cp437ToAscii(uint8_t(ch)), char(ch));
  const std::string frame = {Cp437ToAscii(0xC9), Cp437ToAscii(0xCD), Cp437ToAscii(0xBB),
                             Cp437ToAscii(0xBA), Cp437ToAscii(0xB3), Cp437ToAscii(0xC4),
                             Cp437ToAscii(0xDB), Cp437ToAscii(0x82)};
  EXPECT_EQ(frame, "+-+||-#e");
  for (int ch = 0; ch < 256; ++ch) {
    const char a = Cp437ToAscii(uint8_t(ch));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << ch;
  }
}

TEST(Colours, The256ColourEntriesAreTheNearestFixedOnes) {
  // Brown is 130, not the theme's yellow; greys come from the grey ramp.
  const std::array<int, 16> expected = {16,  19, 34, 37, 124, 127, 130, 248,
                                        240, 63, 83, 87, 203, 207, 227, 231};
  // The index is the PC colour. Brown, 6, is AA5500h (170, 85, 0): entry 130 is 16 + 36*3 + 6*1 +
  // 0, the cube colour (175, 95, 0).
  EXPECT_EQ(kXterm256, expected);
}

TEST(Colours, AttributeBitSevenFollowsTheBlinkState) {
  struct Case {
    uint8_t attr;
    bool blinkEnabled;
    CellLook look;
  };
  // 8Eh shows both readings of bit 7: with blinking on it is yellow on black that blinks, with it
  // off the bit adds 8 to the background, 0 becoming 8.
  const Case cases[] = {
      {0x1E, true, {14, 1, false, false, false}},  {0x8E, true, {14, 0, true, false, false}},
      {0x8E, false, {14, 8, false, false, false}}, {0xF0, false, {0, 15, false, false, false}},
      {0x4F, false, {15, 4, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourLook(c.attr, c.blinkEnabled), c.look) << int(c.attr);
  }
}

TEST(Colours, MonochromeAttributesAreRenditionsNotColours) {
  struct Case {
    uint8_t attr;
    CellLook look;
  };
  // Foreground 1 means underline, not blue, so 01h comes out as grey 7 underlined, and bit 3
  // raises that to 15 in 09h. In 1Eh the background 1 is dropped to 0.
  const Case cases[] = {
      {0x07, {7, 0, false, false, false}},   // normal
      {0x0F, {15, 0, false, false, false}},  // bright
      {0x70, {0, 7, false, false, false}},   // reverse
      {0x01, {7, 0, false, true, false}},    // underline
      {0x09, {15, 0, false, true, false}},   // bright underline
      {0x00, {0, 0, false, false, true}},    // invisible
      {0x87, {7, 0, true, false, false}},    // blinking
      {0x1E, {15, 0, false, false, false}},  // a colour attribute shows as bright
      {0x4A, {15, 0, false, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(MonochromeLook(c.attr, true), c.look) << int(c.attr);
}

}  // namespace
}  // namespace frontends
