#include "screen_text/screen_reading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "pc/adapters.h"
#include "state/geometry.h"

namespace screen_text {
namespace {

// Code page 437 line characters.
constexpr uint8_t kSingleTopLeft = 218, kSingleTopRight = 191, kSingleBottomLeft = 192;
constexpr uint8_t kMixedTopLeft = 213, kMixedTopRight = 184, kMixedBottomLeft = 212;
constexpr uint8_t kDoubleTopLeft = 201;
constexpr uint8_t kSingleHorizontal = 196, kDoubleHorizontal = 205;
constexpr uint8_t kSingleVertical = 179, kDoubleVertical = 186;
constexpr uint8_t kSingleTeeLeft = 195, kDoubleTeeLeft = 204;
constexpr uint8_t kSingleTeeRight = 180, kDoubleTeeRight = 185;
constexpr uint8_t kSingleBottomRight = 217, kMixedBottomRight = 190;
constexpr int kShortestEdge = 3;  // a window's top edge is longer than any reel symbol

const pc::Cell kOutside{};

// 1-based, as the game's geometry is; outside the screen a blank.
const pc::Cell& At(const pc::TextScreen& s, int row, int column) {
  if (row < 1 || row > pc::kRows || column < 1 || column > pc::kColumns) return kOutside;
  return s.cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

Place PlaceOf(int row, int column) {
  return {row - 1, column - 1};
}

bool IsText(const pc::TextScreen& s, int row, int column) {
  const pc::Cell& cell = At(s, row, column);
  return IsTextCharacter(cell.ch) && IsVisible(s, cell);
}

int Background(const pc::TextScreen& s, uint8_t attr) {
  return s.blinkEnabled ? (attr >> 4) & 7 : attr >> 4;
}

bool TextAt(const pc::TextScreen& s, int row, int column, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (At(s, row, column + static_cast<int>(i)).ch != static_cast<uint8_t>(text[i])) return false;
  }
  return true;
}

struct Box {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Windows are framed in single lines or with double horizontals; the cabinet's own frames are
// double lines all round, so they never read as windows.
bool IsTopLeft(uint8_t ch) {
  return ch == kSingleTopLeft || ch == kMixedTopLeft;
}
bool IsTopRight(uint8_t ch) {
  return ch == kSingleTopRight || ch == kMixedTopRight;
}
bool IsBottomLeft(uint8_t ch) {
  return ch == kSingleBottomLeft || ch == kMixedBottomLeft;
}
bool IsHorizontal(uint8_t ch) {
  return ch == kSingleHorizontal || ch == kDoubleHorizontal;
}
bool IsSide(uint8_t ch) {
  return ch == kSingleVertical || ch == kDoubleVertical || ch == kSingleTeeLeft ||
         ch == kDoubleTeeLeft;
}

// The frame whose top-left corner stands at row, column: a top edge to its top-right corner
// and a side down to its bottom-left corner.
std::optional<Box> BoxAt(const pc::TextScreen& s, int row, int column) {
  if (!IsTopLeft(At(s, row, column).ch)) return std::nullopt;
  int right = column + 1;
  while (right <= pc::kColumns && IsHorizontal(At(s, row, right).ch)) ++right;
  if (right - column - 1 < kShortestEdge || !IsTopRight(At(s, row, right).ch)) return std::nullopt;
  int bottom = row + 1;
  while (bottom <= pc::kRows && IsSide(At(s, bottom, column).ch)) ++bottom;
  if (bottom > pc::kRows || !IsBottomLeft(At(s, bottom, column).ch)) return std::nullopt;
  return Box{row, column, bottom, right};
}

// Whether the whole frame shows: a box that another one covers in part lies under it.
bool Whole(const pc::TextScreen& s, const Box& box) {
  const uint8_t corner = At(s, box.bottom, box.right).ch;
  if (corner != kSingleBottomRight && corner != kMixedBottomRight) return false;
  for (int c = box.left + 1; c < box.right; ++c) {
    if (!IsHorizontal(At(s, box.bottom, c).ch)) return false;
  }
  for (int r = box.top + 1; r < box.bottom; ++r) {
    const uint8_t ch = At(s, r, box.right).ch;
    if (ch != kSingleVertical && ch != kDoubleVertical && ch != kSingleTeeRight &&
        ch != kDoubleTeeRight) {
      return false;
    }
  }
  return true;
}

// The first text inside a frame, row by row.
std::optional<Place> FirstTextIn(const pc::TextScreen& s, int top, int left, int bottom,
                                 int right) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (IsText(s, r, c)) return PlaceOf(r, c);
    }
  }
  return std::nullopt;
}

std::optional<Place> FirstTextInside(const pc::TextScreen& s, const Box& box) {
  return FirstTextIn(s, box.top + 1, box.left + 1, box.bottom - 1, box.right - 1);
}

// The frame whose corner stands in the rectangle, the first whole one scanning row by row (the
// one on top where two overlap: a disk message over the setup-file notice), else the first.
std::optional<Box> FirstBoxIn(const pc::TextScreen& s, int top, int left, int bottom, int right,
                              const Box* except = nullptr) {
  std::optional<Box> first;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (except != nullptr && r == except->top && c == except->left) continue;
      if (auto box = BoxAt(s, r, c)) {
        if (Whole(s, *box)) return box;
        if (!first) first = box;
      }
    }
  }
  return first;
}

// The winner display: rings of one character (two while one wave paints over the last) on a
// cleared screen, around the middle of its row, which holds nothing or "won". Rings are
// recognised however far they are drawn, so a half-painted sweep is never read as text.
bool IsWinnerDisplay(const pc::TextScreen& s, char& winner) {
  using doralu::kWinnerRow, doralu::kWonColumn;
  constexpr int kFewestRingCells = 24;
  const int left = kWonColumn - 3, right = kWonColumn + 5;  // ring 1
  const bool won = TextAt(s, kWinnerRow, kWonColumn, "won");
  auto middle = [&](int r, int c) { return r == kWinnerRow && c > left && c < right; };
  std::array<int, 256> counts{};
  int cells = 0, kinds = 0;
  for (int r = 1; r <= pc::kRows; ++r) {
    for (int c = 1; c <= pc::kColumns; ++c) {
      const uint8_t ch = At(s, r, c).ch;
      if (middle(r, c)) {
        const bool label = won && c >= kWonColumn && c < kWonColumn + 3;
        if (!label && ch != ' ' && ch != 0) return false;
        continue;
      }
      if (ch == ' ' || ch == 0) continue;
      if (counts[ch]++ == 0 && ++kinds > 2) return false;
      ++cells;
    }
  }
  if (cells < kFewestRingCells) return false;
  if (won) {
    const uint8_t ring = At(s, kWinnerRow, left).ch;  // the last wave: the winner's symbol
    winner = static_cast<char>(ring != ' ' && ring != 0 ? ring : '?');
  }
  return true;
}

// The player whose box is double-lined and whole.
int CurrentPlayer(const pc::TextScreen& s) {
  using namespace doralu;
  for (int p = 1; p <= kMaxPlayers; ++p) {
    if (At(s, PlayerBoxTop(p), kPlayerBoxLeft).ch == kDoubleTopLeft &&
        At(s, PlayerScoreRow(p), kPlayerBoxLeft).ch == kDoubleVertical &&
        At(s, PlayerScoreRow(p), kPlayerBoxRight).ch == kDoubleVertical) {
      return p;
    }
  }
  return 0;
}

// The selected title on the bar: the longest run in the bar's bright attribute (a hot letter
// may be bright on its own).
std::optional<Place> SelectedTitle(const pc::TextScreen& s) {
  using namespace doralu;
  const uint8_t barAttr = At(s, kMenuBarRow, kMenuBarLeft).attr;
  const uint8_t selectedAttr = barAttr | 0x0F;
  if (selectedAttr == barAttr) return std::nullopt;
  std::optional<Place> title;
  int longest = 1;
  for (int c = kMenuBarLeft; c < kSetupRight;) {
    int end = c;
    while (end < kSetupRight && At(s, kMenuBarRow, end).attr == selectedAttr) ++end;
    if (end - c > longest) {
      longest = end - c;
      title = PlaceOf(kMenuBarRow, c);
    }
    c = std::max(end, c + 1);
  }
  return title;
}

// An open pull-down: a frame hanging from a title of the bar.
std::optional<Box> OpenPullDown(const pc::TextScreen& s) {
  using namespace doralu;
  for (int c = kMenuBarLeft; c < kSetupRight; ++c) {
    if (!IsText(s, kMenuBarRow, c)) continue;
    if (auto box = BoxAt(s, kPullDownTop, c)) return box;
  }
  return std::nullopt;
}

// The pull-down's highlighted choice: the row whose cells, most of them (the mouse pointer may
// stand on one), have another background than the frame.
std::optional<Place> HighlightedChoice(const pc::TextScreen& s, const Box& pullDown) {
  const int background = Background(s, At(s, pullDown.top, pullDown.left).attr);
  const int width = pullDown.right - pullDown.left - 1;
  for (int r = pullDown.top + 1; r < pullDown.bottom; ++r) {
    int lit = 0;
    for (int c = pullDown.left + 1; c < pullDown.right; ++c) {
      if (Background(s, At(s, r, c).attr) != background) ++lit;
    }
    if (2 * lit <= width) continue;
    if (auto text = FirstTextIn(s, r, pullDown.left + 1, r, pullDown.right - 1)) return text;
    return PlaceOf(r, pullDown.left + 2);
  }
  return std::nullopt;
}

bool Apart(const Box& a, const Box& b) {
  return a.left > b.right || a.right < b.left || a.top > b.bottom || a.bottom < b.top;
}

// The Setup window: a box of its own in it (a help page, the reel-delay entry, a question) is
// read first; then the highlighted choice; then a page drawn without a box (the notice page);
// then the selected title; then the bar.
void ReadSetupMenu(const pc::TextScreen& s, Reading& reading) {
  using namespace doralu;
  reading.view = View::SetupMenu;
  const std::optional<Place> title = SelectedTitle(s);
  if (title) reading.marks.push_back(*title);
  const std::optional<Box> pullDown = OpenPullDown(s);
  const std::optional<Place> choice = pullDown ? HighlightedChoice(s, *pullDown) : std::nullopt;
  if (choice) reading.marks.push_back(*choice);

  const Box* except = pullDown ? &*pullDown : nullptr;
  const auto box =
      FirstBoxIn(s, kPullDownTop, kSetupLeft + 1, kSetupBottom - 1, kSetupRight - 1, except);
  std::optional<Place> focus;
  if (box && (!pullDown || Apart(*box, *pullDown))) focus = FirstTextInside(s, *box);
  if (!focus) focus = choice;
  if (!focus && !pullDown) {
    focus = FirstTextIn(s, kPullDownTop, kSetupLeft + 1, kSetupBottom - 1, kSetupRight - 1);
  }
  if (!focus) focus = title;
  if (!focus) focus = FirstTextIn(s, kMenuBarRow, kMenuBarLeft, kMenuBarRow, kSetupRight - 1);
  reading.focus = focus;
}

}  // namespace

bool IsTextCharacter(uint8_t ch) {
  // Printable ASCII, the arrows and the check mark.
  return (ch > 0x20 && ch < 0x7F) || (ch >= 0x18 && ch <= 0x1B) || ch == 0xFB;
}

bool IsVisible(const pc::TextScreen& screen, const pc::Cell& cell) {
  if (pc::AdapterTraitsOf(screen.adapter).monochrome)
    return (cell.attr & 0x77) != 0 && cell.attr != 0x08;
  return (cell.attr & 0x0F) != Background(screen, cell.attr);
}

Reading ReadScreen(const pc::TextScreen& s) {
  using namespace doralu;
  Reading reading;
  const auto setupWindow = BoxAt(s, kSetupTop, kSetupLeft);
  if (IsWinnerDisplay(s, reading.winner)) {
    reading.view = View::Winner;
    reading.focus = PlaceOf(kWinnerRow, kWonColumn);
  } else if (setupWindow && setupWindow->right == kSetupRight &&
             setupWindow->bottom == kSetupBottom) {
    ReadSetupMenu(s, reading);
  } else if (const auto title = [&]() -> std::optional<Place> {
               for (int c = 1; c <= pc::kColumns; ++c) {
                 if (TextAt(s, 2, c, "Stats - ")) return PlaceOf(2, c);
               }
               return std::nullopt;
             }()) {
    reading.view = View::Statistics;
    reading.focus = title;
  } else if (const auto box = FirstBoxIn(s, 1, kPlayerBoxLeft + 1, pc::kRows, pc::kColumns)) {
    // A window over the cabinet: the setup-file notice, a disk message.
    reading.view = View::Window;
    reading.focus = FirstTextInside(s, *box);
  }
  reading.currentPlayer = CurrentPlayer(s);
  if (reading.view == View::Other && reading.currentPlayer > 0) {
    reading.view = View::Cabinet;
    const int row = PlayerScoreRow(reading.currentPlayer);
    reading.focus = FirstTextIn(s, row, kScoreColumn, row, kScoreColumn + kScoreWidth - 1);
    if (!reading.focus) reading.focus = PlaceOf(row, kScoreColumn + kScoreWidth - 1);
  }
  if (!reading.focus) reading.focus = FirstTextIn(s, 1, 1, pc::kRows, pc::kColumns);
  if (s.cursorVisible) reading.focus = Place{s.cursorRow, s.cursorColumn};
  return reading;
}

}  // namespace screen_text
