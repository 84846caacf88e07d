// The help box and its paging keys, and the notice page.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "setup_menu/help_pages.h"
#include "setup_menu/menu_pages.h"

namespace doralu::testing {
namespace {

// Text attributes: the high digit is the background and the low digit the foreground, so all three
// have background 4.
constexpr int kWindowFrame = 0x4F, kWindowFill = 0x44, kWindowText = 0x40;

// Line n (1-based) of a page as the box shows it: 57 cells, padded with blanks.
std::string Shown(const HelpPage& page, int n) {
  // n must lie between 1 and the page's line count; the index is not checked.
  std::string line = page.lines[n - 1].substr(0, kHelpLineWidth);
  line.resize(kHelpLineWidth, ' ');
  return line;
}

// The box rows 7..12 show lines first .. first + shownLines - 1, blank rows below them.
void ExpectBoxShows(const MenuFixture& f, const HelpPage& page, int first, int shownLines) {
  for (int r = 0; r < kHelpBoxRows; ++r) {
    const std::string expected =
        r < shownLines ? Shown(page, first + r) : std::string(kHelpLineWidth, ' ');
    EXPECT_EQ(f.TextAt(7 + r, 8, kHelpLineWidth), expected) << "box row " << 7 + r;
  }
}

// Gives the key the stated number of times, followed by the keys in then.
std::vector<uint16_t> Repeat(uint16_t key, int times, std::initializer_list<uint16_t> then = {}) {
  std::vector<uint16_t> keys(times, key);
  keys.insert(keys.end(), then);
  return keys;
}

TEST(HelpPages, PagingKeys) {
  struct Case {
    const char* name;
    int choice;
    std::vector<uint16_t> keys;
    int first;       // first line shown
    int shownLines;  // lines shown, blank rows below
  };
  const std::vector<Case> cases = {
      {"opens on line 1", 2, {}, 1, 6},
      {"Up, PgUp and Home on the first page change nothing", 2, {kKeyUp, kKeyPgUp, kKeyHome}, 1, 6},
      {"Down stops with the last line on the last row", 2, Repeat(kKeyDown, 20), 9, 6},
      {"End", 2, {kKeyEnd}, 9, 6},
      {"PgDn", 2, {kKeyPgDn}, 7, 6},
      {"PgDn to a short last page", 2, {kKeyPgDn, kKeyPgDn}, 13, 2},
      {"PgDn on the last page is ignored", 2, {kKeyPgDn, kKeyPgDn, kKeyPgDn}, 13, 2},
      {"Up from the short last page", 2, {kKeyPgDn, kKeyPgDn, kKeyUp}, 12, 3},
      {"Home from the short last page", 2, {kKeyPgDn, kKeyPgDn, kKeyHome}, 1, 6},
      {"End from the short last page", 2, {kKeyPgDn, kKeyPgDn, kKeyEnd}, 9, 6},
      {"other keys change nothing", 2, {kKeyDown, CharKey('x'), kKeyLeft}, 2, 6},
      {"PgUp from line 8 goes back 6 lines", 2, Repeat(kKeyDown, 7, {kKeyPgUp}), 2, 6},
      {"Games: PgUp from line 10 returns to line 1", 5, Repeat(kKeyDown, 9, {kKeyPgUp}), 1, 6},
      {"Games: PgUp from line 8 returns to line 1", 5, Repeat(kKeyDown, 7, {kKeyPgUp}), 1, 6},
      {"Games: PgUp from line 13 returns to line 7", 5, Repeat(kKeyDown, 12, {kKeyPgUp}), 7, 6},
      {"Games: PgDn six times reaches the last lines", 5, Repeat(kKeyPgDn, 6), 37, 6},
      {"Games: PgDn stops there", 5, Repeat(kKeyPgDn, 9), 37, 6},
      {"Save: PgDn shows its last line alone", 11, {kKeyPgDn}, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    const HelpPage page = HelpPageOf(c.choice);
    // The whole script is queued before ShowHelpPage runs, since that call returns only once the
    // page has ended. The check sits between the last key and Esc, while the box is still on the
    // screen.
    for (uint16_t k : c.keys) f.Key(k);
    f.Then([&] { ExpectBoxShows(f, page, c.first, c.shownLines); });
    f.Key(kKeyEsc);
    bool leftByEsc = false;
    try {
      leftByEsc = ShowHelpPage(f.game, c.choice);
    } catch (const pc::PowerOff&) {
      // FAIL returns from the test, so the cases after this one are not run.
      FAIL() << "the page did not end on Esc";
    }
    EXPECT_TRUE(leftByEsc);
  }
}

TEST(HelpPages, BoxAndHintLine) {
  MenuFixture f;
  f.Then([&] {
    expectCell(f.Screen(), 6, 6, 0xDA, kWindowFrame);
    expectCell(f.Screen(), 13, 65, 0xD9, kWindowFrame);
    expectCell(f.Screen(), 9, 6, 0xB3, kWindowFrame);
    expectAttr(f.Screen(), 12, 64, kWindowText);
    expectCell(f.Screen(), 12, 65, 0xB3, kWindowFrame);
    expectCell(f.Screen(), 7, 8, 'P', kWindowText);
    expectCell(f.Screen(), 7, 33, 0x1B, kWindowText);  // "(<-)" of line 1
    EXPECT_EQ(f.TextAt(15, 9, static_cast<int>(kHelpHint.size())), std::string(kHelpHint));
    expectAttr(f.Screen(), 15, 9, 15);
    // The hint's 54 characters start at column 9, so its last cell is 9 + 54 - 1 = 62.
    expectAttr(f.Screen(), 15, 62, 15);
  });
  f.Key(kKeyDown);
  f.Then([&] {
    // Blanked as soon as the page scrolls, its attributes kept.
    expectCell(f.Screen(), 15, 9, ' ', 15);
    expectCell(f.Screen(), 15, 62, ' ', 15);
  });
  f.Key(kKeyHome);
  f.Then([&] { expectCell(f.Screen(), 15, 9, 'U', 15); });
  f.Key(kKeyEsc);
  EXPECT_TRUE(ShowHelpPage(f.game, 2));
}

TEST(HelpPages, SoundPageIsNotPaged) {
  MenuFixture f;
  const HelpPage page = HelpPageOf(1);
  f.Keys({kKeyDown, kKeyPgDn, kKeyEnd});
  f.Then([&] {
    ExpectBoxShows(f, page, 1, 6);
    expectCell(f.Screen(), 15, 9, ' ', 0x7F);  // no hint line: the cleared screen
  });
  f.Key(kKeyEsc);
  // False although Esc ended the page: the result is true only for pages that can be paged.
  EXPECT_FALSE(ShowHelpPage(f.game, 1));
}

// No keys are queued, so the call has to return without waiting for one.
TEST(HelpPages, ChoicesWithoutAPageShowNothing) {
  for (int choice : {0, 3, 4, 7, 9, 10}) {
    MenuFixture f;
    EXPECT_FALSE(ShowHelpPage(f.game, choice)) << "choice " << choice;
    EXPECT_NE(f.CellAt(6, 6).ch, 0xDA) << "choice " << choice;
  }
}

TEST(HelpPages, NoticePageCoversTheSetupWindow) {
  MenuFixture f;
  const auto notice = NoticePageLines();
  // Neither key may close the page; the check after them expects it still complete.
  f.Keys({kKeyDown, CharKey('q')});
  f.Then([&] {
    for (int n = 1; n <= kNoticeLines; ++n) {
      std::string expected = notice[n - 1];
      expected.resize(kNoticeLineWidth, ' ');
      EXPECT_EQ(f.TextAt(4 + n, 7, kNoticeLineWidth), expected) << "line " << n;
    }
    expectAttr(f.Screen(), 5, 7, 0x07);
    // The far corner: 17 lines from row 5 end at row 21, and 68 cells from column 7 end at column
    // 74.
    expectAttr(f.Screen(), 21, 74, 0x07);
  });
  f.Key(kKeyEsc);
  ShowNoticePage(f.game);
  // Shows that the page took every queued key, Esc included, before returning.
  EXPECT_TRUE(f.host.ScriptDone());
}

TEST(HelpPages, PageTexts) {
  struct Expected {
    int choice;
    size_t lines;
    bool paged;
  };
  const Expected pages[] = {{1, 6, false}, {2, 14, true}, {5, 42, true}, {6, 8, true},
                            {8, 10, true}, {11, 7, true}, {12, 9, true}, {13, 8, true}};
  for (const Expected& e : pages) {
    const HelpPage page = HelpPageOf(e.choice);
    EXPECT_EQ(page.lines.size(), e.lines) << "choice " << e.choice;
    EXPECT_EQ(page.paged, e.paged) << "choice " << e.choice;
    // A longer line would lose its end, as the box shows 57 cells.
    for (const std::string& line : page.lines) EXPECT_LE(line.size(), 57u) << line;
  }
  EXPECT_EQ(HelpPageOf(5).lines[24], "NUM REEL GAME 1");
  EXPECT_EQ(HelpPageOf(1).lines[4], "the Sound menu, to clear this Help menu or to exit the ");
  EXPECT_EQ(HelpPageOf(2).lines[6], "the Hilite choice. Press RETURN, a check mark \xFB appears");
  EXPECT_EQ(kHelpHint.size(), 54u);

  const auto notice = NoticePageLines();
  // Must stop the test on a mismatch, because the loop below indexes 17 lines.
  ASSERT_EQ(notice.size(), 17u);
  for (int n = 1; n <= 17; ++n) {
    const bool empty = n == 1 || n == 6 || n == 11 || n == 14 || n == 16;
    EXPECT_EQ(notice[n - 1].empty(), empty) << "notice line " << n;
    EXPECT_LE(notice[n - 1].size(), 68u) << "notice line " << n;
  }
}

}  // namespace
}  // namespace doralu::testing
