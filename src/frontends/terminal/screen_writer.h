#pragma once
// The bytes that bring a terminal from what it shows to a new emulated screen: only the cells
// that changed, then the cursor. Between two runs of them the cursor takes the cheapest way
// (nothing for the next cell, the unchanged cells written again where that is shorter, a move
// forward, a new line, a move to the row and column), and the rendition changes only in the parts
// that differ (a blank keeps whatever foreground the terminal has). The colours are as the
// terminal's colour level writes them. The full block is written as a blank with the foreground
// as its background, so fonts whose block does not fill the cell show no seams.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/colour_level.h"
#include "frontends/terminal/rendition.h"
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
  // The cursor n columns to the right (terminfo cuf, cuf1); empty, or "" for an n, where the
  // terminal has no such move.
  std::function<std::string(int columns)> forward;
  // The cursor to the first column of the next row, and the bytes that reach the terminal for it
  // ("\n" where the line discipline sends CR LF for it); "" where it cannot be trusted. It is
  // used only once the scroll region is the whole terminal (terminfo csr, 0-based rows).
  std::string nextLine;
  int nextLineSent = 0;
  std::function<std::string(int top, int bottom)> scrollRegion;
  std::function<std::string(int style)> cursorShape;  // DECSCUSR style; empty: no such thing
  std::string hideCursor, showCursor;
  // Auto margins that scroll when the bottom-right cell is written: that cell is left out.
  bool lastCellScrolls = false;
  int height = pc::kRows, width = pc::kColumns;  // the terminal's size
};

// One cell as the terminal is to show it: the rendition and the glyph.
struct CellOutput {
  Pen pen;
  std::string glyph;
  bool lineDrawing = false;  // the glyph is of the line-drawing set
  // A space that shows its background alone: any foreground and boldness show it the same.
  bool blank = false;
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
  // The bytes for what changed since the last update. Nothing else may be written to the
  // terminal between two updates without an Invalidate (the rendition stays as it is).
  std::string Update(const pc::TextScreen& screen);
  // True once a cursor shape was set: it must be set back at the end.
  bool cursorShaped() const { return cursorStyle_ >= 0; }

 private:
  // What the terminal is known to have now: its rendition and line-drawing set, and where its
  // cursor stands (the terminal's row and column, -1 unknown).
  struct Drawing {
    std::optional<Pen> pen;
    bool lineSet = false;
    int row = -1, column = -1;
  };

  // The screen's cell as it is to be written: exact (its own foreground) where the cursor shows.
  CellOutput Render(const pc::TextScreen& screen, int row, int column) const;
  // The rendition a cell is written with from `drawing`, and the bytes that switch to it.
  Pen Wanted(const Drawing& drawing, const CellOutput& cell) const;
  std::string Entry(const Drawing& drawing, const CellOutput& cell) const;
  void Draw(Drawing& drawing, const CellOutput& cell, std::string& out) const;
  // The cheapest way to the screen's cell, for a cell to be written there next.
  void MoveTo(const pc::TextScreen& screen, int row, int column, const CellOutput& next,
              std::string& out);
  // The cheapest move to the terminal's row and column: its bytes, and how many reach the
  // terminal.
  struct Move {
    std::string bytes;
    size_t sent = 0;
  };
  Move CheapestMove(int row, int column) const;
  void UpdateCursor(const pc::TextScreen& screen, std::string& out);

  TerminalTraits traits_;
  pc::TextScreen shown_;
  bool valid_ = false;
  bool regionSet_ = false;  // the scroll region is the whole terminal
  Drawing drawing_;
  // Blanks written with another foreground than their own: written again once the cursor
  // stands on one (a terminal may draw the cursor in the cell's foreground colour).
  std::array<std::array<bool, pc::kColumns>, pc::kRows> loose_{};
  int cursorVisibility_ = -1;  // -1 unknown
  int cursorStyle_ = -1;       // the DECSCUSR style last set, -1 none
  int top_ = 0, left_ = 0;
};

}  // namespace frontends
