#pragma once
// The bytes that bring a terminal from what it shows to a new emulated screen: only the cells
// that changed, each run of them after one cursor move, the colours as the terminal's colour
// level writes them, then the cursor. The full block is written as a blank with the foreground
// as its background, so fonts whose block does not fill the cell show no seams.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/colour_level.h"
#include "pc/host.h"

namespace frontends {

// The terminal's own line-drawing set (terminfo acsc, smacs, rmacs), for the lines where there
// is no UTF-8: glyphs maps each of the VT100 set's letters to the byte the terminal takes for
// it in that set (0 where it has none).
struct LineDrawing {
  std::string on, off;
  std::array<char, 128> glyphs{};
};

// The set from the description's acsc pairs; nothing where a part is missing.
std::optional<LineDrawing> LineDrawingOf(std::string_view acsc, std::string on, std::string off);

struct TerminalTraits {
  ColourLevel level = ColourLevel::Colors256;
  bool utf8 = true;  // otherwise ASCII stand-ins
  // Without UTF-8, where the terminal's line-drawing set can be trusted: the box drawing in it
  // (as single lines), the rest in ASCII.
  std::optional<LineDrawing> lineSet;
  // The terminal's own sequences, from its description (0-based row and column).
  std::function<std::string(int row, int column)> moveTo;
  std::function<std::string(int style)> cursorShape;  // DECSCUSR style; empty: no such thing
  std::string hideCursor, showCursor;
  // Auto margins that scroll when the bottom-right cell is written: that cell is left out.
  bool lastCellScrolls = false;
  int height = pc::kRows, width = pc::kColumns;  // the terminal's size
};

// One cell as the terminal is to show it: the rendition (a whole SGR sequence) and the glyph.
struct CellOutput {
  std::string rendition;
  std::string glyph;
  bool lineDrawing = false;  // the glyph is of the line-drawing set
};

CellOutput RenderCell(const pc::Cell& cell, pc::Adapter adapter, bool blinkEnabled,
                      ColourLevel level, bool utf8, const LineDrawing* lines = nullptr);

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalTraits traits) : traits_(std::move(traits)) {}

  // The terminal shows something else now (a start, a resize, a resume): every cell again.
  void Invalidate();
  // A terminal larger than the screen shows it centred, as the window and the page do.
  void SetSize(int height, int width);
  // Where the screen's first row and column stand in the terminal (0-based).
  int top() const { return top_; }
  int left() const { return left_; }
  // The bytes for what changed since the last update.
  std::string Update(const pc::TextScreen& screen);
  // True once a cursor shape was set: it must be set back at the end.
  bool cursorShaped() const { return cursorStyle_ >= 0; }

 private:
  void UpdateCursor(const pc::TextScreen& screen, bool moved, std::string& out);

  TerminalTraits traits_;
  pc::TextScreen shown_;
  bool valid_ = false;
  int cursorVisibility_ = -1;  // -1 unknown
  int cursorStyle_ = -1;       // the DECSCUSR style last set, -1 none
  int cursorRow_ = -1, cursorColumn_ = -1;
  int top_ = 0, left_ = 0;
};

}  // namespace frontends
