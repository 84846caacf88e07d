#include "frontends/terminal/screen_writer.h"

#include <algorithm>
#include <cstddef>

#include "frontends/common/cp437.h"
#include "frontends/terminal/colors.h"

namespace frontends {
namespace {

constexpr uint8_t kFullBlock = 0xDB;

// The level's own numbers for a pair of PC colours and the attributes that go with them.
Pen PenOf(const CellLook& look, ColourLevel level) {
  Pen pen;
  pen.blink = look.blink;
  pen.underline = look.underline;
  const int fg = look.foreground, bg = look.background;
  switch (level) {
    case ColourLevel::Direct:
      pen.foreground = static_cast<int>(kVgaPalette[static_cast<size_t>(fg)]);
      pen.background = static_cast<int>(kVgaPalette[static_cast<size_t>(bg)]);
      break;
    case ColourLevel::Colors256:
      pen.foreground = kXterm256[static_cast<size_t>(fg)];
      pen.background = kXterm256[static_cast<size_t>(bg)];
      break;
    case ColourLevel::Colors16:
    case ColourLevel::Colors8: {
      const LowColours c = LowColourPair(fg, bg, level == ColourLevel::Colors16);
      pen.foreground = c.foreground;
      pen.background = c.background;
      pen.bold = c.bold;
      break;
    }
    case ColourLevel::Mono:
      pen.reverse = bg != 0;
      pen.bold = fg >= 8;
      break;
  }
  return pen;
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
  out.pen = PenOf(look, level);
  if (look.invisible || look.foreground == look.background) ch = ' ';
  // Without colours the foreground is the terminal's own, in reverse the background.
  out.blank = ch == ' ' && level != ColourLevel::Mono && !look.underline;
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
  regionSet_ = false;
  drawing_ = {};
  loose_ = {};
  cursorVisibility_ = -1;
  cursorStyle_ = -1;
}

void ScreenWriter::SetSize(int height, int width) {
  traits_.height = height;
  traits_.width = width;
  top_ = std::max(0, (height - pc::kRows) / 2);
  left_ = std::max(0, (width - pc::kColumns) / 2);
  Invalidate();
}

CellOutput ScreenWriter::Render(const pc::TextScreen& screen, int row, int column) const {
  CellOutput out =
      RenderCell(screen.cells[row][column], screen.adapter, screen.blinkEnabled, traits_.level,
                 traits_.utf8, traits_.lineSet ? &*traits_.lineSet : nullptr);
  if (screen.cursorVisible && screen.cursorRow == row && screen.cursorColumn == column) {
    out.blank = false;
  }
  return out;
}

Pen ScreenWriter::Wanted(const Drawing& drawing, const CellOutput& cell) const {
  Pen pen = cell.pen;
  if (cell.blank) {
    pen.foreground = drawing.pen ? drawing.pen->foreground : kDefaultColour;
    pen.bold = drawing.pen && drawing.pen->bold;
  }
  return pen;
}

std::string ScreenWriter::Entry(const Drawing& drawing, const CellOutput& cell) const {
  const Pen pen = Wanted(drawing, cell);
  std::string out =
      drawing.pen ? PenChange(*drawing.pen, pen, traits_.level) : FullRendition(pen, traits_.level);
  if (cell.lineDrawing != drawing.lineSet) {
    out += cell.lineDrawing ? traits_.lineSet->on : traits_.lineSet->off;
  }
  return out;
}

void ScreenWriter::Draw(Drawing& drawing, const CellOutput& cell, std::string& out) const {
  out += Entry(drawing, cell);
  drawing.pen = Wanted(drawing, cell);
  drawing.lineSet = cell.lineDrawing;
  out += cell.glyph;
  // At the last column the cursor waits to wrap (or wrapped): where it stands is not known.
  if (++drawing.column >= traits_.width) drawing.row = drawing.column = -1;
}

ScreenWriter::Move ScreenWriter::CheapestMove(int row, int column) const {
  if (drawing_.row == row && drawing_.column == column) return {};
  Move move;
  move.bytes = traits_.moveTo(row, column);
  move.sent = move.bytes.size();
  auto forward = [&](int n) { return traits_.forward ? traits_.forward(n) : std::string(); };
  if (drawing_.row == row && drawing_.column >= 0 && drawing_.column < column) {
    if (std::string f = forward(column - drawing_.column); !f.empty() && f.size() < move.sent) {
      move.sent = f.size();
      move.bytes = std::move(f);
    }
  }
  if (regionSet_ && drawing_.row >= 0 && row == drawing_.row + 1) {
    const std::string f = column > 0 ? forward(column) : "";
    const size_t sent = static_cast<size_t>(traits_.nextLineSent) + f.size();
    if ((column == 0 || !f.empty()) && sent < move.sent) move = {traits_.nextLine + f, sent};
  }
  return move;
}

void ScreenWriter::MoveTo(const pc::TextScreen& screen, int row, int column, const CellOutput& next,
                          std::string& out) {
  const int r = row + top_, c = column + left_;
  const Move move = CheapestMove(r, c);
  // The unchanged cells between, written again, may be shorter than a move: each is a byte
  // at least, so only a gap narrower than the move is tried.
  const int from = drawing_.column - left_;
  if (move.sent > 0 && drawing_.row == r && drawing_.column >= left_ && drawing_.column < c &&
      column - from < static_cast<int>(move.sent)) {
    Drawing gap = drawing_;
    std::string again;
    for (int k = from; k < column; ++k) Draw(gap, Render(screen, row, k), again);
    if (again.size() + Entry(gap, next).size() < move.sent + Entry(drawing_, next).size()) {
      for (int k = from; k < column; ++k) {
        const CellOutput cell = Render(screen, row, k);
        loose_[row][k] = Wanted(drawing_, cell) != cell.pen;
        Draw(drawing_, cell, out);
      }
      return;
    }
  }
  out += move.bytes;
  drawing_.row = r;
  drawing_.column = c;
}

std::string ScreenWriter::Update(const pc::TextScreen& screen) {
  std::string out;
  // A new line would scroll at the foot of a scroll region another program left behind: the
  // region is set to the whole terminal once (which takes the cursor home).
  if (!regionSet_ && !traits_.nextLine.empty() && traits_.scrollRegion) {
    out += traits_.scrollRegion(0, traits_.height - 1);
    regionSet_ = true;
    drawing_.row = drawing_.column = -1;
  }
  const bool all =
      !valid_ || screen.adapter != shown_.adapter || screen.blinkEnabled != shown_.blinkEnabled;
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kColumns; ++c) {
      const pc::Cell& cell = screen.cells[r][c];
      const bool cursorHere =
          screen.cursorVisible && r == screen.cursorRow && c == screen.cursorColumn;
      if (!all && cell == shown_.cells[r][c] && !(cursorHere && loose_[r][c])) continue;
      if (traits_.lastCellScrolls && r + top_ == traits_.height - 1 &&
          c + left_ == traits_.width - 1) {
        continue;
      }
      const CellOutput o = Render(screen, r, c);
      MoveTo(screen, r, c, o, out);
      loose_[r][c] = Wanted(drawing_, o) != o.pen;
      Draw(drawing_, o, out);
    }
  }
  // The line-drawing set is not left on for whatever else the terminal shows.
  if (drawing_.lineSet) {
    out += traits_.lineSet->off;
    drawing_.lineSet = false;
  }
  shown_ = screen;
  valid_ = true;
  UpdateCursor(screen, out);
  return out;
}

void ScreenWriter::UpdateCursor(const pc::TextScreen& screen, std::string& out) {
  const int visible = screen.cursorVisible ? 1 : 0;
  if (visible != cursorVisibility_) {
    out += visible ? traits_.showCursor : traits_.hideCursor;
    cursorVisibility_ = visible;
  }
  if (!visible) return;
  const int row = screen.cursorRow + top_, column = screen.cursorColumn + left_;
  out += CheapestMove(row, column).bytes;
  drawing_.row = row;
  drawing_.column = column;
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
