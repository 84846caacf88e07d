// The headless runner's actions (actions.h says what the fields mean).

#include <array>

#include "frontends/common/actions.h"

namespace frontends {
namespace {

// Holds the script actions as constant rows and looks one up by the text of a script word. The
// listing and the lookup read the same array, so a new row appears in both. Row order is the
// listing order, and it also decides which of two rows with the same word is found.
constexpr std::array kActions = std::to_array<ActionRow>({
    {.word = "text:",
     .argument = "STRING",
     .name = ActionName::Text,
     .help = "type each character"},
    {.word = "mouse:",
     .argument = "ROW,COL,BUTTONS",
     .name = ActionName::Mouse,
     .help = "the pointer to that cell (1-based) with those buttons held: 0 none, 1 left, "
             "2 right, 3 both"},
    {.word = "wait:",
     .argument = "SECONDS",
     .name = ActionName::Wait,
     .help = "emulated time passes with no input",
     .more = "A long wait takes no wall time."},
    {.word = "screen", .name = ActionName::Screen, .help = "print the 25 rows as UTF-8 text"},
    {.word = "dump:",
     .argument = "FILE",
     .name = ActionName::Dump,
     .help = "write page 0 of video memory, 4000 bytes of character and attribute"},
    {.word = "tones",
     .name = ActionName::Tones,
     .help = "list the speaker's tones since the last tones, as FREQ TICKS"},
    {.word = "time", .name = ActionName::Time, .help = "print the emulated time of day"},
    {.word = "png:",
     .argument = "FILE",
     .name = ActionName::Png,
     .help = "write a picture of the screen as the window shows it, 720 x 400"},
    {.word = "png:",
     .argument = "ROW,COL,ROWS,COLS,SIZE:FILE",
     .name = ActionName::Png,
     .help = "a picture of those cells centred on a black square of SIZE x SIZE pixels, as the "
             "icons are made"},
    {.word = "gif:",
     .argument = "FILE",
     .name = ActionName::Gif,
     .help = "record the screen from here to the next gif: or the end of the run as an animated "
             "GIF",
     .more = "A frame for every screen drawn, each shown for the emulated time until the next."},
});

}  // namespace

std::span<const ActionRow> ActionTable() {
  return kActions;
}

const ActionRow* FindAction(std::string_view text) {
  for (const ActionRow& row : kActions) {
    // A word ending in a colon matches as a prefix, so "wait:3" finds "wait:", and what follows
    // the colon is not checked here. Other words must match whole: "screens" finds nothing. Text
    // starting with "png:" always gives the first of its two rows, which is enough because both
    // carry the same name. The returned pointer refers to the constant array, so it stays valid.
    if (row.word.ends_with(':') ? text.starts_with(row.word) : text == row.word) return &row;
  }
  return nullptr;
}

}  // namespace frontends
