/*
 * Pins down how the display class picks the colours: the attributes of the window and screen
 * schemes, the fitting of stored colour names and numbers to the display, and the marks in the
 * colour menus. In these tables classes 3, 5 and 7 get colour values and 1, 2, 4 and 6 monochrome
 * ones. Some fields are set to a marker value before the call, which shows whether the call wrote
 * to them.
 */
#include "state/color_scheme.h"

#include <gtest/gtest.h>

#include <string>

#include "state_fixture.h"

namespace doralu {
namespace {

using testing::CoreTest;

// A choice name followed by a blank and the character 0xFB, the form the cases below call checked.
const std::string kMonoHiLite = std::string("Mono") + " \xFB";

struct WindowCase {
  int displayClass;
  int menuBar, frame, text, unavailable, highlight, unavailableHighlight;
};

TEST_F(CoreTest, WindowSchemeFollowsTheDisplayGroup) {
  const WindowCase cases[] = {
      {1, 0x70, 0x0F, 0x07, 0x07, 0x70, 0x70}, {2, 0x70, 0x0F, 0x07, 0x07, 0x70, 0x70},
      {3, 0x60, 0x4F, 0x40, 0x48, 0x6F, 0x67}, {4, 0x70, 0x0F, 0x07, 0x07, 0x70, 0x70},
      {5, 0x60, 0x4F, 0x40, 0x48, 0x6F, 0x67}, {6, 0x70, 0x0F, 0x07, 0x07, 0x7F, 0x70},
      {7, 0x60, 0x4F, 0x40, 0x48, 0x6F, 0x67},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.displayClass);
    // Checks the table row itself, not the scheme: with equal attributes, moving the highlight
    // onto an unavailable choice would change nothing on the screen.
    EXPECT_NE(c.unavailable, c.unavailableHighlight) << "a highlighted refused choice shows";
    game.colorScheme.window.mouseFlag = -1;
    SetWindowScheme(game, c.displayClass);
    const WindowScheme& w = game.colorScheme.window;
    EXPECT_EQ(w.displayClass, c.displayClass);
    EXPECT_EQ(w.menuBarAttr, c.menuBar);
    EXPECT_EQ(w.frameAttr, c.frame);
    EXPECT_EQ(w.textAttr, c.text);
    EXPECT_EQ(w.unavailableAttr, c.unavailable);
    EXPECT_EQ(w.highlightAttr, c.highlight);
    EXPECT_EQ(w.unavailableHighlightAttr, c.unavailableHighlight);
    EXPECT_EQ(w.mouseFlag, -1) << "the mouse flag is stored apart from the scheme";
  }
}

// Every field of the screen group, in declaration order.
std::array<int, 15> Fields(const ScreenScheme& s) {
  // The order has to match the expected arrays below, which are compared by position: index 3 is
  // bottomTrimAttr and index 13 is hotLetterAttr.
  return {s.brightTextAttr,    s.handleAttr,     s.backgroundAttr,  s.bottomTrimAttr,
          s.currentPlayerAttr, s.panelTextAttr,  s.promptAttr,      s.accentAttr,
          s.windowFrameAttr,   s.windowTextAttr, s.inputFieldAttr,  s.windowFillAttr,
          s.setupFillAttr,     s.hotLetterAttr,  s.errorBoxFillAttr};
}

TEST_F(CoreTest, ScreenSchemeForEveryDisplayClass) {
  // bottomTrimAttr of the colour column is the trim colour at that moment (here 6).
  constexpr std::array<int, 15> kColor = {0x0F, 0x7F, 0x70, 6,    0x74, 0x70, 0x7F, 0x04,
                                          0x4F, 0x40, 0x6F, 0x44, 0x00, 0x64, 0x44};
  constexpr std::array<int, 15> kMono = {0x0F, 0x0F, 0x00, 0x70, 0x0F, 0x07, 0x07, 0x07,
                                         0x0F, 0x07, 0x70, 0x07, 0x07, 0x70, 0x00};
  std::array<int, 15> kMonoEga = kMono;
  kMonoEga[13] = 0x7F;  // hot letters bright where blinking can be switched off
  struct Case {
    int displayClass, egaMemoryKB;
    std::array<int, 15> expected;
  };
  // Class 1 appears with 0 KB and with 64 KB: there the memory size, not the class, decides
  // whether the hot letters get 0x70 or 0x7F.
  const Case cases[] = {
      {1, 0, kMono},    {2, 0, kMono},      {3, 0, kColor},   {4, 256, kMonoEga},
      {5, 256, kColor}, {6, 256, kMonoEga}, {7, 256, kColor}, {1, 64, kMonoEga},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "class " << c.displayClass << ", " << c.egaMemoryKB << " KB");
    game.trimColor = 6;
    SetScreenScheme(game, c.displayClass, c.egaMemoryKB);
    EXPECT_EQ(Fields(game.colorScheme.screen), c.expected);
  }
}

TEST_F(CoreTest, ColourBottomTrimTakesTheTrimColourOfThatMoment) {
  SetScreenScheme(game, 7, 256);
  EXPECT_EQ(game.colorScheme.screen.bottomTrimAttr, 0) << "before the setup file is read";
  game.trimColor = 15;
  SetScreenScheme(game, 5, 256);
  EXPECT_EQ(game.colorScheme.screen.bottomTrimAttr, 15);
}

struct ReconcileCase {
  const char* name;
  int displayClass;
  std::string bells, title, trim;
  int bellColor, titleColor, trimColor;
  std::string wantBells, wantTitle, wantTrim;
  int wantBell, wantTitleColor, wantTrimColor;
};

// The bell text alone decides. On a colour display the exact text Mono means a misfit; on a
// monochrome one anything but plain Mono does, so even checked Mono is reset there. A misfit
// replaces all three names and numbers together, for example with Red, Gold, Gold and 4, 6, 6.
// Title and trim are not examined: plain Mono bells with Gold and Red on class 2 stay as they are.
TEST_F(CoreTest, ReconcileColorsFitsStoredColoursToTheDisplay) {
  const ReconcileCase cases[] = {
      {"mono file on colour", 7, "Mono", kMonoHiLite, "Mono", 7, 15, 7,  //
       "Red", "Gold", "Gold", 4, 6, 6},
      {"mono file on CGA", 3, "Mono", "Mono", "Mono", 7, 7, 7,  //
       "Red", "Gold", "Gold", 4, 6, 6},
      {"colour file on mono", 1, "Blue", "Cyan \xFB", "White", 1, 11, 15,  //
       "Mono", kMonoHiLite, "Mono", 7, 15, 7},
      {"colour file on VGA with mono monitor", 6, "Red", "Gold", "Gold", 4, 6, 6,  //
       "Mono", kMonoHiLite, "Mono", 7, 15, 7},
      {"checked Mono bells stay on colour", 5, kMonoHiLite, "Gold", "Gold", 7, 6, 6,  //
       kMonoHiLite, "Gold", "Gold", 7, 6, 6},
      {"checked Mono bells are reset on mono", 4, kMonoHiLite, "Red", "Red", 15, 4, 4,  //
       "Mono", kMonoHiLite, "Mono", 7, 15, 7},
      {"fitting bells leave title and trim alone", 2, "Mono", "Gold", "Red", 7, 6, 4,  //
       "Mono", "Gold", "Red", 7, 6, 4},
      {"colour file on colour", 7, "Green", "White", "Magenta", 2, 7, 5,  //
       "Green", "White", "Magenta", 2, 7, 5},
  };
  for (const ReconcileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Game g(lib);
    g.CurrentSetup[1] = g.GameSetup[1] = c.bells;
    g.CurrentSetup[2] = g.GameSetup[2] = c.title;
    g.CurrentSetup[3] = g.GameSetup[3] = c.trim;
    g.GameSetup[1] = "unchanged";  // shows whether the copy to GameSetup happened
    g.bellColor = static_cast<int16_t>(c.bellColor);
    g.titleColor = static_cast<int16_t>(c.titleColor);
    g.trimColor = static_cast<int16_t>(c.trimColor);
    // In these cases a reset always gives the bells a new text, so comparing the two texts tells
    // whether the copy to GameSetup is due.
    const bool changes = c.wantBells != c.bells;
    ReconcileColors(g, c.displayClass);
    EXPECT_EQ(g.CurrentSetup[1], c.wantBells);
    EXPECT_EQ(g.CurrentSetup[2], c.wantTitle);
    EXPECT_EQ(g.CurrentSetup[3], c.wantTrim);
    EXPECT_EQ(g.bellColor, c.wantBell);
    EXPECT_EQ(g.titleColor, c.wantTitleColor);
    EXPECT_EQ(g.trimColor, c.wantTrimColor);
    if (changes) {
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(g.GameSetup[i], g.CurrentSetup[i]) << i;
    } else {
      EXPECT_EQ(g.GameSetup[1], "unchanged");
    }
  }
}

// A choice matches when its whole name starts the value, with case respected: Redder finds Red in
// row 1, while Re and red find nothing. A checked Cyan therefore still finds row 3.
TEST_F(CoreTest, PrepareColorMarksFindsTheChoiceRowByLeadingName) {
  struct Case {
    std::string value;
    int expected;  // 0: no match, the old index stays
  };
  const Case cases[] = {
      {"Red", 1},     {"Blue", 2},   {"Cyan \xFB", 3}, {"Gold", 4}, {"Green", 5}, {"White \xFB", 6},
      {"Magenta", 7}, {"Redder", 1}, {"Mono", 0},      {"Re", 0},   {"red", 0},   {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    for (int i = 1; i <= 3; ++i) {
      game.CurrentSetup[i] = c.value;
      // 9 lies outside the colour rows 1 to 7, so finding it afterwards means that no match was
      // stored.
      game.colorChoiceIndex[i] = 9;
    }
    PrepareColorMarks(game);
    const int want = c.expected == 0 ? 9 : c.expected;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(game.colorChoiceIndex[i], want) << "item " << i;
  }
}

TEST_F(CoreTest, PrepareColorMarksFreesOnlyTheColourRowsOfTheColourMenus) {
  // With every entry set to 1 first, the loop shows both what is cleared and what is left alone,
  // such as title row 0 and the rows from 8 on.
  for (auto& row : game.MenuUnavailable) row.fill(1);
  PrepareColorMarks(game);
  for (int row = 0; row < kMenuRows; ++row) {
    for (int menu = 0; menu < kMenuColumns; ++menu) {
      const bool freed = row >= 1 && row <= 7 && menu >= 1 && menu <= 3;
      EXPECT_EQ(game.MenuUnavailable[row][menu], freed ? 0 : 1) << row << "," << menu;
    }
  }
}

}  // namespace
}  // namespace doralu
