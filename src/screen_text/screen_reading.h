#pragma once
// Reading the game's screen as a sighted player does, from its cells, attributes and the
// emulated cursor alone (never the game's state): which view it shows, where the eye rests
// (the focus) and which texts stand out as highlighted. The rows and columns come from the
// game's geometry (state/geometry.h); what is recognised is what the screen draws there: the
// double-line box of the current player, the Setup window's frame and bar, a pull-down's
// highlighted row, the frame of a window, the statistics title, the winner's rings.

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/host.h"

namespace screen_text {

// A cell of the screen, 0-based as in pc::TextScreen.
struct Place {
  int row = 0, column = 0;
  bool operator==(const Place&) const = default;
};

enum class View : uint8_t {
  Other,       // nothing recognised (a cleared screen, a start-up message)
  Cabinet,     // the game between and during spins
  Window,      // a framed message window or box over the cabinet
  SetupMenu,   // the Setup window, with or without a pull-down, help or notice page
  Statistics,  // the statistics window (F1, or after a game)
  Winner,      // the winner display
};

struct Reading {
  View view = View::Other;
  std::optional<Place> focus;  // where the eye rests; the emulated cursor where it shows
  // The first cells of highlighted texts: the selected title on the bar, the highlighted choice.
  std::vector<Place> marks;
  int currentPlayer = 0;  // the player whose box is drawn in double lines, 0 when none shows
  char winner = 0;        // on the winner display with "won": the winner's symbol ('1'.., 'C')
};

Reading ReadScreen(const pc::TextScreen& screen);

// A character that is part of words (letters, digits, punctuation), as opposed to a blank or a
// picture character (lines, blocks, shades, bells); arrows and the check mark read as text.
bool IsTextCharacter(uint8_t ch);
// Whether the cell shows its character at all (not foreground on its own background).
bool IsVisible(const pc::TextScreen& screen, const pc::Cell& cell);

}  // namespace screen_text
