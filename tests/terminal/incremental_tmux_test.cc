// In a real terminal (tmux), what the updates of a spin and a walk through the Setup menu leave
// on the pane is what a full drawing of the same screen shows: every cell's glyph and colours
// (a blank's foreground aside, which does not show), and the cursor. The full drawing comes
// from a resize there and back, after which the game draws everything afresh.

#include <cstddef>
#include <cstdio>
#include <string>

#include "test_terminal.h"
#include "tmux_pane.h"

namespace frontends {
namespace {

using IncrementalInTmux = TmuxPane;

using PaneCells = TestTerminalOf<40, 120>;

// The pane's cells and colours as tmux gives them (capture-pane -e, which carries the colours
// from one row to the next).
PaneCells Read(const std::string& capture) {
  PaneCells pane;
  int row = 0;
  size_t at = 0;
  while (at < capture.size() && row < 40) {
    const size_t end = capture.find('\n', at);
    const std::string line = capture.substr(at, end == std::string::npos ? end : end - at);
    pane.Feed("\x1b[" + std::to_string(row + 1) + ";1H" + line);
    ++row;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return pane;
}

::testing::AssertionResult SamePane(const PaneCells& got, const PaneCells& want, int cursorX,
                                    int cursorY) {
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < 120; ++c) {
      TestCell a = got.cells[r][c];
      const TestCell& b = want.cells[r][c];
      if (b.glyph == " " && !b.look.underline && !(r == cursorY && c == cursorX)) {
        a.look.foreground = b.look.foreground;
        a.look.bold = b.look.bold;
      }
      if (a != b) {
        return ::testing::AssertionFailure()
               << "row " << r << " column " << c << ": " << a << ", drawn whole " << b;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(IncrementalInTmux, TheUpdatesLeaveWhatAFullDrawingShows) {
  struct Case {
    const char* what;
    const char* env;
    const char* options;
    int width, height;
  };
  const Case cases[] = {
      {"256 colours", "TERM=xterm-256color", "", 80, 25},
      {"direct colour", "TERM=xterm-256color COLORTERM=truecolor", "", 80, 25},
      {"16 colours", "TERM=xterm-256color DORALU_COLORS=16", "", 80, 25},
      {"the Linux console's 8 colours", "TERM=linux", "", 80, 25},
      {"no UTF-8: the terminal's line-drawing set", "TERM=xterm-256color LC_ALL=C", "", 80, 25},
      {"a monochrome card on a terminal without colours", "TERM=xterm-256color DORALU_COLORS=mono",
       "--adapter mda", 80, 25},
      {"the screen reader's cursor, centred", "TERM=xterm-256color", "--screen-reader", 100, 30},
  };
  // A server of its own for each case: one just killed may still hold its socket.
  const std::string socket = socket_;
  int server = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    socket_ = socket + "_" + std::to_string(++server);
    Start({.options = c.options, .width = c.width, .height = c.height, .env = c.env});
    ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
    Keys("Space");
    ASSERT_TRUE(WaitForStill()) << "the reels never stopped";
    Keys("F2");
    ASSERT_TRUE(WaitForText("Reels")) << Screen();
    Keys("Right Right Down");
    ASSERT_TRUE(WaitForStill());
    // Back to the cabinet, drawn over the menu, and on to the statistics window.
    for (const char* key : {"Escape", "Escape", "F1"}) {
      Keys(key);
      ASSERT_TRUE(WaitForStill()) << key;
    }
    const std::string updated = Tmux("capture-pane -p -e -N -t game");
    const std::string cursor = Cursor();
    Resize(c.width + 1, c.height);
    ASSERT_TRUE(WaitForStill());
    Resize(c.width, c.height);
    ASSERT_TRUE(WaitForStill());
    const std::string drawn = Tmux("capture-pane -p -e -N -t game");
    int x = -1, y = -1, shown = 0;
    std::sscanf(cursor.c_str(), "%d %d %d", &x, &y, &shown);
    if (shown) {
      EXPECT_EQ(Cursor(), cursor);
    }
    EXPECT_TRUE(SamePane(Read(updated), Read(drawn), shown ? x : -1, y));
    Tmux("kill-server 2>/dev/null");
  }
}

}  // namespace
}  // namespace frontends
