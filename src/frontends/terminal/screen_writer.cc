#include "frontends/terminal/screen_writer.h"

#include <algorithm>
#include <cstddef>

#include "frontends/common/cp437.h"
#include "frontends/terminal/colors.h"

namespace frontends {
namespace {

constexpr uint8_t kFullBlock = 0xDB;

void AppendNumber(std::string& out, int n) {
  out += ';';
  out += std::to_string(n);
}

void AppendRgb(std::string& out, int selector, uint32_t rgb) {
  AppendNumber(out, selector);
  out += ";2";
  AppendNumber(out, static_cast<int>(rgb >> 16 & 0xFF));
  AppendNumber(out, static_cast<int>(rgb >> 8 & 0xFF));
  AppendNumber(out, static_cast<int>(rgb & 0xFF));
}

// ECMA-48 SGR, which every terminal with colours takes, also where its description knows fewer
// colours than the level chosen.
std::string Rendition(const CellLook& look, ColourLevel level) {
  std::string s = "\x1b[0";
  if (look.blink) s += ";5";
  if (look.underline) s += ";4";
  const int fg = look.foreground, bg = look.background;
  switch (level) {
    case ColourLevel::Direct:
      AppendRgb(s, 38, kVgaPalette[static_cast<size_t>(fg)]);
      AppendRgb(s, 48, kVgaPalette[static_cast<size_t>(bg)]);
      break;
    case ColourLevel::Colors256:
      s += ";38;5";
      AppendNumber(s, kXterm256[static_cast<size_t>(fg)]);
      s += ";48;5";
      AppendNumber(s, kXterm256[static_cast<size_t>(bg)]);
      break;
    case ColourLevel::Colors16: {
      const LowColours c = LowColourPair(fg, bg, true);
      AppendNumber(s, c.foreground < 8 ? 30 + c.foreground : 90 + c.foreground - 8);
      AppendNumber(s, c.background < 8 ? 40 + c.background : 100 + c.background - 8);
      break;
    }
    case ColourLevel::Colors8: {
      const LowColours c = LowColourPair(fg, bg, false);
      if (c.bold) s += ";1";
      AppendNumber(s, 30 + c.foreground);
      AppendNumber(s, 40 + c.background);
      break;
    }
    case ColourLevel::Mono:
      if (bg != 0) s += ";7";
      if (fg >= 8) s += ";1";
      break;
  }
  s += 'm';
  return s;
}

}  // namespace

std::optional<LineDrawing> LineDrawingOf(std::string_view acsc, std::string on, std::string off) {
  if (acsc.empty() || on.empty() || off.empty()) return std::nullopt;
  LineDrawing lines{std::move(on), std::move(off), {}};
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(acsc[i]);
    if (letter < lines.glyphs.size()) lines.glyphs[letter] = acsc[i + 1];
  }
  return lines;
}

CellOutput RenderCell(const pc::Cell& cell, pc::Adapter adapter, bool blinkEnabled,
                      ColourLevel level, bool utf8, const LineDrawing* lines) {
  const bool monochrome = pc::AdapterTraitsOf(adapter).monochrome || level == ColourLevel::Mono;
  CellLook look =
      monochrome ? MonochromeLook(cell.attr, blinkEnabled) : ColourLook(cell.attr, blinkEnabled);
  uint8_t ch = cell.ch;
  // A full block is its foreground colour over the whole cell; without bright backgrounds
  // (8 colours) a bright block stays a glyph, drawn bold.
  if (ch == kFullBlock && !look.invisible &&
      !(level == ColourLevel::Colors8 && look.foreground >= 8)) {
    look.background = look.foreground;
    look.blink = false;
    ch = ' ';
  }
  CellOutput out;
  out.rendition = Rendition(look, level);
  if (look.invisible || look.foreground == look.background) ch = ' ';
  if (utf8) {
    AppendUtf8(out.glyph, kCp437ToUnicode[ch]);
    return out;
  }
  if (const char letter = Cp437ToLineDrawing(ch); lines != nullptr && letter != 0) {
    if (const char glyph = lines->glyphs[static_cast<unsigned char>(letter)]; glyph != 0) {
      out.glyph = glyph;
      out.lineDrawing = true;
      return out;
    }
  }
  out.glyph = Cp437ToAscii(ch);
  return out;
}

void ScreenWriter::Invalidate() {
  valid_ = false;
  cursorVisibility_ = -1;
  cursorStyle_ = -1;
  cursorRow_ = cursorColumn_ = -1;
}

void ScreenWriter::SetSize(int height, int width) {
  traits_.height = height;
  traits_.width = width;
  top_ = std::max(0, (height - pc::kRows) / 2);
  left_ = std::max(0, (width - pc::kColumns) / 2);
  Invalidate();
}

std::string ScreenWriter::Update(const pc::TextScreen& screen) {
  std::string out;
  const bool all =
      !valid_ || screen.adapter != shown_.adapter || screen.blinkEnabled != shown_.blinkEnabled;
  std::string rendition;   // what the terminal draws with now; "" unknown
  bool inLineSet = false;  // the line-drawing set is on
  bool wrote = false;
  for (int r = 0; r < pc::kRows; ++r) {
    int at = -1;  // the column the terminal's cursor is at, -1 unknown
    for (int c = 0; c < pc::kColumns; ++c) {
      const pc::Cell& cell = screen.cells[r][c];
      if (!all && cell == shown_.cells[r][c]) continue;
      if (traits_.lastCellScrolls && r + top_ == traits_.height - 1 &&
          c + left_ == traits_.width - 1) {
        continue;
      }
      if (c != at) out += traits_.moveTo(r + top_, c + left_);
      const CellOutput o = RenderCell(cell, screen.adapter, screen.blinkEnabled, traits_.level,
                                      traits_.utf8, traits_.lineSet ? &*traits_.lineSet : nullptr);
      if (o.rendition != rendition) {
        out += o.rendition;
        rendition = o.rendition;
      }
      if (o.lineDrawing != inLineSet) {
        out += o.lineDrawing ? traits_.lineSet->on : traits_.lineSet->off;
        inLineSet = o.lineDrawing;
      }
      out += o.glyph;
      at = c + 1;
      wrote = true;
    }
  }
  if (inLineSet) out += traits_.lineSet->off;
  if (wrote) out += "\x1b[0m";
  shown_ = screen;
  valid_ = true;
  UpdateCursor(screen, wrote, out);
  return out;
}

void ScreenWriter::UpdateCursor(const pc::TextScreen& screen, bool moved, std::string& out) {
  const int visible = screen.cursorVisible ? 1 : 0;
  if (visible != cursorVisibility_) {
    out += visible ? traits_.showCursor : traits_.hideCursor;
    cursorVisibility_ = visible;
  }
  if (!visible) return;
  if (moved || screen.cursorRow != cursorRow_ || screen.cursorColumn != cursorColumn_) {
    out += traits_.moveTo(screen.cursorRow + top_, screen.cursorColumn + left_);
    cursorRow_ = screen.cursorRow;
    cursorColumn_ = screen.cursorColumn;
  }
  if (!traits_.cursorShape) return;
  // A cursor that starts in the upper half of the character cell is a block (the field
  // editor's insert mode), otherwise an underline; both blink, as a PC's does.
  const int cellHeight = pc::AdapterTraitsOf(screen.adapter).monochrome ? 14 : 8;
  const int style = (screen.cursorStart & 0x1F) < cellHeight / 2 ? 1 : 3;
  if (style != cursorStyle_) {
    out += traits_.cursorShape(style);
    cursorStyle_ = style;
  }
}

}  // namespace frontends
