#pragma once
// The game's screen as plain lines of words, for a screen reader or a braille display that
// cannot follow a drawn screen: no cursor addressing, colours, lines or blocks. Decoration is
// dropped and runs of blanks squeezed; a score box reads "Player 2: 35", the payline
// "Payline: 1 5 3", a highlighted text is marked ("> Two"), the winner display is its line
// with the winner. The terminal's --lines and the page's live region both print these.

#include <string>
#include <vector>

#include "pc/host.h"

namespace screen_text {

struct Line {
  int row = 0, column = 0;  // where the text starts, 0-based
  std::string text;
  bool operator==(const Line&) const = default;
};

// The screen's lines in reading order: by row, and left to right within a row.
std::vector<Line> ScreenLines(const pc::TextScreen& screen);

// What to print of each settled screen: its lines that the last settled screen did not show
// in the same place, so the cabinet's words come once and then each spin's new payline and
// score.
class LineFeed {
 public:
  std::vector<std::string> Next(const pc::TextScreen& screen);

 private:
  std::vector<Line> shown_;
};

}  // namespace screen_text
