// The text-mode rasteriser. Colour adapters: foreground bits 0-3, background bits 4-6, and bit
// 7 either blinks the foreground or brightens the background. Monochrome adapters decode the
// attribute into black, normal, intensified, reverse and underlined phosphor, as their
// character generators did. Characters C0h-DFh (the line-drawing ones that join to the right)
// repeat their eighth dot column in the ninth; all others leave it in the background.

#include "frontends/common/raster.h"

#include <algorithm>

namespace frontends {
namespace {

// Vertical refresh in millihertz of the monitor the adapter drives in text mode.
uint64_t RefreshMilliHz(pc::Adapter adapter) {
  return pc::AdapterTraitsOf(adapter).refreshMilliHz;
}

uint64_t FramesAt(pc::Adapter adapter, uint64_t nowUs) {
  return nowUs * RefreshMilliHz(adapter) / 1'000'000'000;
}

struct CellColors {
  uint32_t fg, bg;
  bool underline;
  uint32_t cursor;  // the cursor shows in the foreground colour even while the text blinks off
};

CellColors ColorCell(const pc::TextScreen& s, uint8_t attr, bool textOn) {
  const bool blinking = s.blinkEnabled && (attr & 0x80);
  if (!pc::AdapterTraitsOf(s.adapter).monochrome) {
    const uint32_t bg = kVgaPalette[s.blinkEnabled ? (attr >> 4) & 7 : attr >> 4];
    const uint32_t fg = kVgaPalette[attr & 0x0F];
    return {blinking && !textOn ? bg : fg, bg, false, fg};
  }
  const int fore = attr & 7, back = (attr >> 4) & 7;
  const bool brightBack = !s.blinkEnabled && (attr & 0x80);
  CellColors c{};
  if ((attr & 0x77) == 0x00) {
    c = {kPhosphorOff, kPhosphorOff, false, kPhosphorNormal};  // invisible
  } else if (fore == 0 && back == 7) {
    const uint32_t bg = brightBack ? kPhosphorBright : kPhosphorNormal;
    c = {kPhosphorOff, bg, false, kPhosphorNormal};  // reverse
  } else {
    const uint32_t fg = (attr & 0x08) ? kPhosphorBright : kPhosphorNormal;
    c = {fg, kPhosphorOff, fore == 1, fg};
  }
  if (blinking && !textOn) c.fg = c.bg, c.underline = false;
  return c;
}

}  // namespace

BlinkPhase BlinkPhaseAt(pc::Adapter adapter, uint64_t nowUs) {
  const uint64_t frames = FramesAt(adapter, nowUs);
  return {(frames / 16) % 2 == 0, (frames / 8) % 2 == 0};
}

uint64_t NextBlinkChangeUs(pc::Adapter adapter, uint64_t nowUs) {
  const uint64_t milliHz = RefreshMilliHz(adapter);
  const uint64_t next = (FramesAt(adapter, nowUs) / 8 + 1) * 8;  // the next cursor toggle
  return (next * 1'000'000'000 + milliHz - 1) / milliHz;
}

namespace {

bool CursorShows(const pc::TextScreen& s) {
  return CursorLinesOf(s).start <= CursorLinesOf(s).end;
}

bool TextBlinks(const pc::TextScreen& s) {
  if (!s.blinkEnabled) return false;
  for (const auto& row : s.cells)
    for (const pc::Cell& c : row)
      if (c.attr & 0x80) return true;
  return false;
}

}  // namespace

bool ScreenBlinks(const pc::TextScreen& s) {
  return CursorShows(s) || TextBlinks(s);
}

BlinkPhase VisiblePhase(const pc::TextScreen& s, BlinkPhase phase) {
  return {phase.textOn || !TextBlinks(s), phase.cursorOn || !CursorShows(s)};
}

CursorLines CursorLinesOf(const pc::TextScreen& s) {
  int start = s.cursorStart, end = s.cursorEnd;
  if (!s.cursorVisible || (start & 0x20) || start > end) return {1, 0};
  start &= 0x1F;
  end &= 0x1F;
  if (end < 8) {
    // A shape for an 8-line cell, scaled the way the VGA BIOS emulates it.
    if (end != start + 1)
      start = (start + 1) * kCellHeight / 8 - 1;
    else
      start = (end + 1) * kCellHeight / 8 - 2;
    end = (end + 1) * kCellHeight / 8 - 1;
  } else if (end < 14 && pc::AdapterTraitsOf(s.adapter).charLines < kCellHeight) {
    // A shape for the 14-line cells of the monochrome adapters and the EGA (on a CGA too,
    // whose 8-line cell has no such shape).
    start = start * kCellHeight / 14;
    end = (end + 1) * kCellHeight / 14 - 1;
  }
  return {std::min(start, kCellHeight - 1), std::min(end, kCellHeight - 1)};
}

void RenderScreen(const pc::TextScreen& s, const Font& font, BlinkPhase phase, Frame& out) {
  out.pixels.resize(kFrameWidth * kFrameHeight);
  const CursorLines cursor = CursorLinesOf(s);
  for (int row = 0; row < pc::kRows; ++row) {
    for (int col = 0; col < pc::kColumns; ++col) {
      const pc::Cell cell = s.cells[row][col];
      const CellColors c = ColorCell(s, cell.attr, phase.textOn);
      const bool ninthRepeats = cell.ch >= 0xC0 && cell.ch <= 0xDF;
      const bool hasCursor = phase.cursorOn && row == s.cursorRow && col == s.cursorColumn;
      uint32_t* p = &out.pixels[(row * kCellHeight) * kFrameWidth + col * kCellWidth];
      for (int line = 0; line < kCellHeight; ++line, p += kFrameWidth) {
        unsigned bits = font.glyphs[cell.ch][line];
        bits = (bits << 1) | (ninthRepeats ? bits & 1 : 0);  // nine dots, bit 8 leftmost
        if (c.underline && line == kUnderlineLine) bits = 0x1FF;
        if (hasCursor && line >= cursor.start && line <= cursor.end) {
          for (int dot = 0; dot < kCellWidth; ++dot) p[dot] = c.cursor;
          continue;
        }
        for (int dot = 0; dot < kCellWidth; ++dot) p[dot] = (bits >> (8 - dot)) & 1 ? c.fg : c.bg;
      }
    }
  }
}

}  // namespace frontends
