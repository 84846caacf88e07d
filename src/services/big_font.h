#pragma once
// The five-row block letters of DrawBigText, drawn in double-line characters.

#include <array>
#include <cstdint>

namespace doralu {

struct BigGlyph {
  std::array<std::array<uint8_t, 5>, 5> rows;  // code page 437 codes, row 1 first
  uint8_t width;                               // W: each row is drawn W + 1 cells wide
};

// The glyph of a character code, or nullptr for the codes without one (00h-1Fh, 5Bh-60h,
// 7Bh-FFh).
const BigGlyph* FindBigGlyph(uint8_t code);

}  // namespace doralu
