#pragma once
// How a PC text attribute looks on a terminal: the 16 PC colours as the VGA palette gives
// them, as the nearest entries of a 256-colour terminal's fixed cube and grey ramp, or as the
// terminal's own 16 or 8 colours; and the monochrome adapters' renditions (normal, bright,
// reverse, underline, invisible), which are not colours at all.

#include <array>
#include <cstddef>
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

// A pair of PC colours on a terminal of 16 or 8 colours: the terminal's own colour numbers, and
// on 8 colours bold for the bright half (xterm and the Linux console show bold text bright).
struct LowColours {
  uint8_t foreground = 7, background = 0;
  bool bold = false;
  bool operator==(const LowColours&) const = default;
};

// The PC colours that a dark text shows best on: green, cyan, brown and grey.
constexpr bool LightBackground(int pc) {
  const int c = pc & 7;
  return c == 2 || c == 3 || c == 6 || c == 7;
}

// Text that is readable on the PC stays readable: where the terminal would show both colours
// the same (a bright colour over its dark half on 8 colours), or grey and bright white next to
// each other (two near-whites in most terminal palettes), the text becomes black on a light
// background and grey or white on a dark one. Equal PC colours stay equal: hidden on the PC too.
constexpr LowColours LowColourPair(int foreground, int background, bool sixteen) {
  LowColours out{static_cast<uint8_t>(kAnsi16[static_cast<size_t>(foreground & 15)]),
                 static_cast<uint8_t>(kAnsi16[static_cast<size_t>(background & 15)]), false};
  if (!sixteen) {
    out.bold = foreground >= 8;
    out.foreground &= 7;
    out.background &= 7;
  }
  if (foreground == background) return out;
  const bool greyAndWhite =
      (foreground == 7 && background == 15) || (foreground == 15 && background == 7);
  if (out.foreground != out.background && !greyAndWhite) return out;
  if (LightBackground(background)) {
    out.foreground = 0;
    out.bold = false;
  } else {
    out.foreground = sixteen && foreground > 8 ? 15 : 7;
    out.bold = !sixteen && foreground > 8;
  }
  return out;
}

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
