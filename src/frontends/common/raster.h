#pragma once
// The adapter's text-mode picture as a VGA monitor shows it: 80 x 25 cells of 9 x 16 dots,
// 720 x 400 pixels. A pure function of the screen, the font and the blink phase, so the window,
// the screenshots and the tests all see the same dots.

#include <array>
#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace frontends {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kFrameWidth = pc::kColumns * kCellWidth;  // 720
inline constexpr int kFrameHeight = pc::kRows * kCellHeight;   // 400

// An 8 x 16 font in code-page-437 order: 16 rows per glyph, bit 7 the leftmost dot.
struct Font {
  std::array<std::array<uint8_t, kCellHeight>, 256> glyphs{};
};

// Pixels as 0xRRGGBB, row by row.
struct Frame {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kFrameWidth * kFrameHeight);
  uint32_t at(int x, int y) const { return pixels[y * kFrameWidth + x]; }
  bool operator==(const Frame&) const = default;
};

// The 16 colours of the VGA's default palette.
inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A monochrome monitor's green phosphor: dark, normal and intensified.
inline constexpr uint32_t kPhosphorOff = 0x000000;
inline constexpr uint32_t kPhosphorNormal = 0x22B822;
inline constexpr uint32_t kPhosphorBright = 0x88FF88;
inline constexpr int kUnderlineLine = 14;  // scan line of the monochrome underline

// Which blinking things show at a moment: the cursor and the blinking characters both blink,
// the characters at half the cursor's rate.
struct BlinkPhase {
  bool textOn = true;
  bool cursorOn = true;
  bool operator==(const BlinkPhase&) const = default;
};

// The phase at an emulated moment: the adapter counts vertical retraces; the cursor toggles
// every 8 frames, blinking characters every 16.
BlinkPhase BlinkPhaseAt(pc::Adapter adapter, uint64_t nowUs);
// The next emulated moment at which BlinkPhaseAt can change.
uint64_t NextBlinkChangeUs(pc::Adapter adapter, uint64_t nowUs);
// Whether anything on the screen depends on the blink phase.
bool ScreenBlinks(const pc::TextScreen& screen);
// The part of the phase the screen shows: a hidden cursor or the absence of blinking
// characters makes that half of it irrelevant (reported as on).
BlinkPhase VisiblePhase(const pc::TextScreen& screen, BlinkPhase phase);

// The cursor's dot lines in the 16-line cell, or start > end when it does not show. Shapes
// meant for an 8-line (CGA) or 14-line cell are mapped onto 16 lines as the adapters' BIOSes
// do, so the usual underline and block shapes look as they did.
struct CursorLines {
  int start = 1, end = 0;
};
CursorLines CursorLinesOf(const pc::TextScreen& screen);

void RenderScreen(const pc::TextScreen& screen, const Font& font, BlinkPhase phase, Frame& out);

}  // namespace frontends
