// The block letters. Each glyph is written with a one-letter legend for the line characters so
// that the shapes can be read in the source:
//   r ╔  7 ╗  L ╚  J ╝  - ═  | ║  T ╦  W ╩  E ╠  3 ╣  + ╬  o ■  k ╡  2 ²
// Capitals are three cells wide (M, V, W four, I one) plus one blank column of spacing; the
// lower-case letters use the fifth row for descenders.
#include "services/big_font.h"

#include <string_view>

namespace doralu {

namespace {

// One glyph as it is written in the table: its character code, its width without the spacing
// column, and five rows of legend letters, top row first. A row may be shorter than five letters
// or empty; BuildFont pads it with blanks.
struct GlyphSource {
  char code;
  uint8_t width;
  std::string_view rows[5];
};

// The order of entries doesn't matter, because BuildFont files each one under its own code; a
// second entry for a code would replace the first. Rows hold at most five letters, since BuildFont
// reads no further, and a width must not exceed 4: DrawBigText draws cells 0 to width of a row,
// and a BigGlyph row has only five. The '&' entry has width 0, so it counts as present but draws
// just one blank column.
constexpr GlyphSource kSources[] = {
    {' ', 2, {"     ", "     ", "     ", "     ", "     "}},
    {'!', 1, {"T", "|", "W", "o", ""}},
    {'"', 3, {"T T", "W W", "", "", ""}},
    {'#', 3, {"T T", "+-+", "+-+", "W W", ""}},
    {'$', 3, {"r+-", "L+7", "-+J", " W ", ""}},
    {'%', 3, {"o r", " rJ", "rJ ", "J o", ""}},
    {'&', 0, {"", "", "", "", ""}},
    {'\'', 1, {"T", "W", "", "", ""}},
    {'(', 2, {"r-", "| ", "| ", "L-", ""}},
    {')', 2, {"-7", " |", " |", "-J", ""}},
    {'*', 3, {"", "L+J", "r+7", "", ""}},
    {'+', 3, {"", " T ", "-+-", " W ", ""}},
    {',', 1, {"", "", "", "7", "J"}},
    {'-', 3, {"", "", "---", "", ""}},
    {'.', 1, {"", "", "", "o", ""}},
    {'/', 3, {"  r", " rJ", "rJ ", "J  ", ""}},
    {'0', 3, {"r-7", "| |", "| |", "L-J", ""}},
    {'1', 1, {"7", "|", "|", "W", ""}},
    {'2', 3, {"--7", "r-J", "|  ", "L--", ""}},
    {'3', 3, {"--7", "--3", "  |", "--J", ""}},
    {'4', 3, {"T T", "L-3", "  |", "  W", ""}},
    {'5', 3, {"T--", "L-7", "  |", "--J", ""}},
    {'6', 3, {"r--", "E-7", "| |", "L-J", ""}},
    {'7', 3, {"--7", "  |", "  |", "  W", ""}},
    {'8', 3, {"r-7", "E-3", "| |", "L-J", ""}},
    {'9', 3, {"r-7", "L-3", "  |", "--J", ""}},
    {':', 1, {"", "o", "", "o", ""}},
    {';', 1, {"", "o", "", "7", "J"}},
    {'<', 3, {" rJ", "rJ ", "L7 ", " L7", ""}},
    {'=', 3, {"", "---", "---", "", ""}},
    {'>', 3, {"L7 ", " L7", " rJ", "rJ ", ""}},
    {'?', 3, {"--7", " rJ", " W ", " o ", ""}},
    {'@', 4, {"r--7", "|r7|", "|LWJ", "L-- ", ""}},
    {'A', 3, {"r-7  ", "| |  ", "E-3  ", "W W  ", "     "}},
    {'B', 3, {"T-7  ", "E-3  ", "| |  ", "W-J  ", "     "}},
    {'C', 3, {"r--  ", "|    ", "|    ", "L--  ", "     "}},
    {'D', 3, {"T-7  ", "| |  ", "| |  ", "W-J  ", "     "}},
    {'E', 3, {"r--  ", "E-   ", "|    ", "L--  ", "     "}},
    {'F', 3, {"r--  ", "E-   ", "|    ", "W    ", "     "}},
    {'G', 3, {"r--  ", "|    ", "| 7  ", "L-J  ", "     "}},
    {'H', 3, {"T T  ", "E-3  ", "| |  ", "W W  ", "     "}},
    {'I', 1, {"T    ", "|    ", "|    ", "W    ", "     "}},
    {'J', 3, {"  T  ", "  |  ", "T |  ", "L-J  ", "     "}},
    {'K', 3, {"Trk  ", "E3   ", "|L7  ", "W W  ", "     "}},
    {'L', 3, {"T    ", "|    ", "|    ", "W--  ", "     "}},
    {'M', 4, {"r7r7 ", "|LJ| ", "|  | ", "W  W ", "     "}},
    {'N', 3, {"T-7  ", "| |  ", "| |  ", "W W  ", "     "}},
    {'O', 3, {"r-7  ", "| |  ", "| |  ", "L-J  ", "     "}},
    {'P', 3, {"T-7  ", "E-J  ", "|    ", "W    ", "     "}},
    {'Q', 3, {"r-7  ", "| |  ", "|rJ  ", "LJ2  ", "     "}},
    {'R', 3, {"T-7  ", "ETJ  ", "|L7  ", "W W  ", "     "}},
    {'S', 3, {"r--  ", "L-7  ", "  |  ", "--J  ", "     "}},
    {'T', 3, {"-T-  ", " |   ", " |   ", " W   ", "     "}},
    {'U', 3, {"T T  ", "| |  ", "| |  ", "L-J  ", "     "}},
    {'V', 4, {"T  T ", "|  | ", "L7rJ ", " LJ  ", "     "}},
    {'W', 4, {"T  T ", "|  | ", "|r7| ", "LJLJ ", "     "}},
    {'X', 3, {"T T  ", "LTJ  ", "rW7  ", "W W  ", "     "}},
    {'Y', 3, {"T T  ", "LTJ  ", " |   ", " W   ", "     "}},
    {'Z', 3, {"--7  ", " rJ  ", "rJ   ", "L--  ", "     "}},
    {'a', 3, {"", "--7", "r-3", "L-W", ""}},
    {'b', 3, {"T  ", "E-7", "| |", "W-J", ""}},
    {'c', 3, {"", "r--", "|  ", "L--", ""}},
    {'d', 3, {"  T", "r-3", "| |", "L-W", ""}},
    {'e', 3, {"", "r-7", "E-J", "L--", ""}},
    {'f', 3, {" r-", "-+-", " | ", " W ", ""}},
    {'g', 3, {"", "r-7", "| |", "L-3", "--J"}},
    {'h', 3, {"T  ", "E-7", "| |", "W W", ""}},
    {'i', 1, {"o", "T", "|", "W", ""}},
    {'j', 2, {" o", " T", " |", " |", "-J"}},
    {'k', 3, {"T  ", "|rJ", "EW7", "W W", ""}},
    {'l', 1, {"T", "|", "|", "L", ""}},
    {'m', 3, {"", "rT7", "|||", "WWW", ""}},
    {'n', 3, {"", "T-7", "| |", "W W", ""}},
    {'o', 3, {"", "r-7", "| |", "L-J", ""}},
    {'p', 3, {"", "T-7", "| |", "E-J", "W  "}},
    {'q', 3, {"", "r-T", "| |", "L-3", "  W"}},
    {'r', 3, {"", "T-7", "|  ", "W  ", ""}},
    {'s', 3, {"", "r--", "L-7", "--J", ""}},
    {'t', 3, {" T ", "-+-", " | ", " L-", ""}},
    {'u', 3, {"", "T T", "| |", "L-W", ""}},
    {'v', 4, {"", "T  T", "L7rJ", " LJ ", ""}},
    {'w', 4, {"", "T  T", "|r7|", "LJLJ", ""}},
    {'x', 3, {"", "7 r", " + ", "J L", ""}},
    {'y', 3, {"", "T T", "| |", "L-3", "--J"}},
    {'z', 3, {"", "--7", "r-J", "L--", ""}},
};

// Turns one legend letter into its code page 437 character. The space in the rows has no case of
// its own and takes the default, and so does a letter outside the legend: a typing slip in the
// table shows up as a gap in the glyph, not as an error.
constexpr uint8_t LegendCode(char c) {
  switch (c) {
    case 'r': return 0xC9;
    case '7': return 0xBB;
    case 'L': return 0xC8;
    case 'J': return 0xBC;
    case '-': return 0xCD;
    case '|': return 0xBA;
    case 'T': return 0xCB;
    case 'W': return 0xCA;
    case 'E': return 0xCC;
    case '3': return 0xB9;
    case '+': return 0xCE;
    case 'o': return 0xFE;
    case 'k': return 0xB5;
    case '2': return 0xFD;
    default: return 0x20;
  }
}

// Glyphs indexed by code: 20h-5Ah, then 61h-7Ah.
struct Font {
  // Sized for the 7-bit codes, so a code can index it directly without a search. Slots without an
  // entry stay zeroed.
  std::array<BigGlyph, 0x80> glyphs{};
  // Tells a code without a glyph from one whose glyph is blank, such as the space, which the cells
  // alone can't show reliably.
  std::array<bool, 0x80> present{};
};

// Expands the table into full five by five cells. The 'C' row "r--", for example, becomes C9h CDh
// CDh 20h 20h; with width 3 the first four of these are drawn, and the fourth is the spacing
// column.
Font BuildFont() {
  Font font;
  for (const GlyphSource& src : kSources) {
    BigGlyph g{};
    g.width = src.width;
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c)
        g.rows[r][c] = c < static_cast<int>(src.rows[r].size()) ? LegendCode(src.rows[r][c]) : 0x20;
    // The cast to an unsigned type gives a plain index whether or not char is signed on the host.
    auto code = static_cast<uint8_t>(src.code);
    font.glyphs[code] = g;
    font.present[code] = true;
  }
  return font;
}

}  // namespace

const BigGlyph* FindBigGlyph(uint8_t code) {
  // Built once, on the first call, and kept until the program ends, so the returned pointers stay
  // valid and callers must not free them.
  static const Font font = BuildFont();
  // The range test has to come before the lookup, because present has only 80h entries and code
  // can be as high as FFh.
  if (code >= 0x80 || !font.present[code]) return nullptr;
  return &font.glyphs[code];
}

}  // namespace doralu
