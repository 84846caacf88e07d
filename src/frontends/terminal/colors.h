#pragma once
// How a PC text attribute looks on a terminal: the 16 PC colours as the VGA palette gives
// them, as the nearest entries of a 256-colour terminal's fixed cube and grey ramp, or as the
// terminal's own 16 or 8 colours; and the monochrome adapters' renditions (normal, bright,
// reverse, underline, invisible), which are not colours at all.

#include <array>
#include <cstdint>

namespace frontends {

inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The xterm 256-colour entry nearest to an RGB colour, among the fixed 6 x 6 x 6 cube
// (16..231) and grey ramp (232..255); the first 16 follow the terminal's theme and are skipped.
constexpr int Nearest256(uint32_t rgb) {
  constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int r = static_cast<int>(rgb >> 16 & 0xFF);
  const int g = static_cast<int>(rgb >> 8 & 0xFF);
  const int b = static_cast<int>(rgb & 0xFF);
  int best = 16;
  long bestDistance = -1;
  auto consider = [&](int index, int cr, int cg, int cb) {
    const long d = long(r - cr) * (r - cr) + long(g - cg) * (g - cg) + long(b - cb) * (b - cb);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = index;
    }
  };
  for (int i = 0; i < 216; ++i)
    consider(16 + i, kLevels[i / 36], kLevels[i / 6 % 6], kLevels[i % 6]);
  for (int i = 0; i < 24; ++i) consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
  return best;
}

inline constexpr std::array<int, 16> kXterm256 = [] {
  std::array<int, 16> out{};
  for (size_t i = 0; i < 16; ++i) out[i] = Nearest256(kVgaPalette[i]);
  return out;
}();

// The terminal's own ANSI colours: red and blue swap places against the PC's order; the
// bright half is 8..15 (or bold on an 8-colour terminal).
inline constexpr std::array<int, 16> kAnsi16 = {0, 4,  2,  6,  1, 5,  3,  7,
                                                8, 12, 10, 14, 9, 13, 11, 15};

// What one cell should look like, in PC colours and renditions.
struct CellLook {
  uint8_t foreground = 7;  // PC colour 0..15
  uint8_t background = 0;  // PC colour 0..15
  bool blink = false;
  bool underline = false;
  bool invisible = false;
  bool operator==(const CellLook&) const = default;
};

// A colour adapter: bit 7 blinks while blinking is on, and is a bright background once off.
constexpr CellLook ColourLook(uint8_t attr, bool blinkEnabled) {
  CellLook look;
  look.foreground = attr & 0x0F;
  look.background = blinkEnabled ? (attr >> 4 & 0x07) : (attr >> 4);
  look.blink = blinkEnabled && (attr & 0x80) != 0;
  return look;
}

// A monochrome adapter: foreground 0 on background 7 is reverse, foreground 1 underlines,
// 0 on 0 shows nothing, bit 3 is the bright form, everything else is normal.
constexpr CellLook MonochromeLook(uint8_t attr, bool blinkEnabled) {
  CellLook look;
  const int fg = attr & 0x07;
  const int bg = attr >> 4 & 0x07;
  const bool bright = (attr & 0x08) != 0;
  look.blink = blinkEnabled && (attr & 0x80) != 0;
  if (fg == 0 && bg == 0) {
    look.foreground = 0;
    look.background = 0;
    look.invisible = true;
    look.blink = false;
  } else if (fg == 0 && bg == 7) {
    look.foreground = bright ? 8 : 0;
    look.background = 7;
  } else {
    look.foreground = bright ? 15 : 7;
    look.background = 0;
    look.underline = fg == 1;
  }
  return look;
}

}  // namespace frontends
