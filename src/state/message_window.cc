// The framed message window. Opening wraps the text at blanks into lines of at most `width`
// characters, saves the full-width rows the window and its shadow will cover, and draws a
// double-ruled frame with the lines inside and a drop shadow right of and below it. Closing
// copies the saved rows back, so the screen is exactly as it was.

#include "state/message_window.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "services/service_library.h"
#include "state/game_state.h"

namespace doralu {

namespace {

constexpr int kMaxLines = 23;
// Widest text that leaves room for the frame, its margins and the shadow on 80 columns.
constexpr int kMaxWidth = 74;
// The frame's bottom row is kept on row 24 at the lowest, so its shadow row stays on screen.
constexpr int kLowestFrameRow = 24;

// Breaks the text at blanks. Blanks that start a line are skipped; a word longer than the
// width is cut at the width, so no character is lost.
std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  const size_t length = text.size();
  size_t p = 0;  // 0-based here; the break rule reads the character just past a full line
  for (;;) {
    while (p < length && text[p] == ' ') ++p;
    size_t e = p + static_cast<size_t>(width);
    if (e >= length) {
      lines.emplace_back(text.substr(std::min(p, length)));
      break;
    }
    while (text[e] != ' ' && e > p) --e;
    if (e == p) {  // no blank to break at
      lines.emplace_back(text.substr(p, static_cast<size_t>(width)));
      p += static_cast<size_t>(width);
      continue;
    }
    lines.emplace_back(text.substr(p, e - p));
    if (e == length - 1) break;
    p = e + 1;
  }
  return lines;
}

// The cursor row of the active page, from the video BIOS (function 0Fh for the page, 03h for
// the cursor).
int CursorRow(Game& game) {
  int error = 0, es = -1, si = 0, di = 0, ah = 0x0F, al = 0, bh = 0, bl = 0, ch = 0, cl = 0, dh = 0,
      dl = 0;
  game.lib.CallInterrupt(error, 0x10, es, si, di, ah, al, bh, bl, ch, cl, dh, dl);
  ah = 0x03;
  game.lib.CallInterrupt(error, 0x10, es, si, di, ah, al, bh, bl, ch, cl, dh, dl);
  return dh + 1;
}

void WriteAt(Game& game, int row, int column, std::string_view text, int attr) {
  game.lib.LocateCursor(row, column);
  game.lib.PrintAtCursorMouseSafe(text, attr);
}

std::span<uint16_t> SavedRows(Game& game, int top, int bottom) {
  return std::span<uint16_t>(game.messageSavedArea)
      .first(static_cast<size_t>(bottom - top + 2) * 80);
}

void OpenMessageWindow(Game& game, std::string_view text, int width, const WindowScheme& scheme) {
  width = std::clamp(width, 1, kMaxWidth);
  // The top frame row is the cursor row, kept where a window of at least one line still fits.
  const int top = std::clamp(CursorRow(game), 1, kLowestFrameRow - 2);
  std::vector<std::string> lines = WrapText(text, width);
  const int roomForLines = std::min(kMaxLines, kLowestFrameRow - top - 1);
  if (static_cast<int>(lines.size()) > roomForLines) lines.resize(roomForLines);
  const int n = static_cast<int>(lines.size());

  const int left = 40 - (width + 4) / 2;
  const int bottom = top + n + 1;
  game.lib.SaveAreaMouseSafe(top, 1, bottom + 1, 80, SavedRows(game, top, bottom));

  const std::string rule(static_cast<size_t>(width + 2), '\xCD');
  WriteAt(game, top, left, "\xD5" + rule + "\xB8", scheme.frameAttr);
  const std::string side = "\xB3" + std::string(static_cast<size_t>(width + 2), ' ') + "\xB3";
  for (int i = 1; i <= n; ++i) {
    WriteAt(game, top + i, left, side, scheme.frameAttr);
    WriteAt(game, top + i, left + 2, lines[i - 1], scheme.textAttr);
  }
  WriteAt(game, bottom, left, "\xD4" + rule + "\xBE", scheme.frameAttr);

  game.lib.FillAreaAttributeMouseSafe(top + 1, left + width + 4, bottom, left + width + 5,
                                      SHADOW_ATTR);
  game.lib.FillAreaAttributeMouseSafe(bottom + 1, left + 2, bottom + 1, left + width + 5,
                                      SHADOW_ATTR);
  game.messageTopRow = static_cast<int16_t>(top);
  game.messageBottomRow = static_cast<int16_t>(bottom);
  game.messageWindowOpen = 1;
}

}  // namespace

void ShowMessageWindow(Game& game, std::string_view text, int width, const WindowScheme& scheme) {
  if (!text.empty()) {
    // One window at a time: a window still open is taken away first, so its saved rows are
    // not lost under the new one.
    if (game.messageWindowOpen == 1) ShowMessageWindow(game, "", width, scheme);
    OpenMessageWindow(game, text, width, scheme);
    return;
  }
  if (game.messageWindowOpen != 1) return;
  const int top = game.messageTopRow;
  const int bottom = game.messageBottomRow;
  game.lib.RestoreAreaMouseSafe(top, 1, bottom + 1, 80, SavedRows(game, top, bottom));
  game.messageSavedArea.fill(0);
  game.messageWindowOpen = 0;
}

}  // namespace doralu
