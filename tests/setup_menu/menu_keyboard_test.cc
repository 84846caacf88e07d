// The Setup window and its pull-downs driven from the keyboard: drawing, opening by hot letter
// and arrows, highlight moves, first-letter search, refusals and leaving.

#include <gtest/gtest.h>

#include <vector>

#include "menu_fixture.h"

namespace doralu::testing {
namespace {

// Colour attributes of the window group.
constexpr int kBar = 0x60, kSelectedTitle = 0x6F, kHot = 0x64, kFrame = 0x4F, kText = 0x40;
// kHighlight is the same byte as kSelectedTitle, so a check tells a chosen title from a
// highlighted choice by its row: titles stand in row 4, choices from row 6 down.
constexpr int kUnavailable = 0x48, kHighlight = 0x6F, kUnavailableHighlight = 0x67;

// The layout the tests expect, written out by hand so that they do not lean on the menu's own
// tables. Rows and columns are those passed to CellAt: the title is in row 4, the top frame in row
// 5 and choice u in row 5 + u.
struct MenuGeometry {
  char hotKey;
  int left;  // title and left frame column
  int titleLength;
  // Separator lines count as choices here: Sound has 13, of which 3 and 11 are separators.
  int choices;
  int widest;
  // Between the frames lie a blank, the widest text and another blank. For Sound that is 7 + 6 + 3
  // = 16, the column where PullDownContents finds the right frame.
  int right() const { return left + widest + 3; }  // right frame column
  int bottom() const { return choices + 6; }
};
// The index is the menu number used throughout these tests, so the order must follow the bar from
// left to right. Hot keys are given in both small and capital letters, so both kinds get tried.
constexpr MenuGeometry kMenus[] = {
    {'s', 7, 5, 13, 6},   {'B', 14, 5, 9, 9}, {'t', 21, 5, 9, 9},
    {'I', 28, 4, 9, 9},   {'r', 34, 5, 9, 5}, {'F', 41, 9, 9, 12},
    {'v', 52, 4, 12, 17}, {'P', 58, 7, 6, 5}, {'h', 67, 4, 13, 6},
};

// Choices of menu m whose interior carries a highlight attribute.
std::vector<int> HighlightedChoices(const MenuFixture& f, int menu) {
  // Looks at one cell per choice, the blank just inside the left frame, and returns every match,
  // so a highlight left behind on an old row fails the comparison as well as a missing one.
  const MenuGeometry& g = kMenus[menu];
  std::vector<int> rows;
  for (int u = 1; u <= g.choices; ++u) {
    const int attr = f.CellAt(5 + u, g.left + 1).attr;
    if (attr == kHighlight || attr == kUnavailableHighlight) rows.push_back(u);
  }
  return rows;
}

// Checks both ends of the title and all four corners, which pins down the pull-down's width and
// height. The title's last letter must match its first, so a selected title no longer shows its
// hot letter in a colour of its own.
void ExpectPullDownOpen(const MenuFixture& f, int menu) {
  const MenuGeometry& g = kMenus[menu];
  expectAttr(f.Screen(), 4, g.left, kSelectedTitle);
  expectAttr(f.Screen(), 4, g.left + g.titleLength - 1, kSelectedTitle);
  expectCell(f.Screen(), 5, g.left, 218, kFrame);
  expectCell(f.Screen(), 5, g.right(), 191, kFrame);
  expectCell(f.Screen(), g.bottom(), g.left, 192, kFrame);
  expectCell(f.Screen(), g.bottom(), g.right(), 217, kFrame);
}

// Looks for the absence of every pull-down. It tests the title's second letter only for not being
// selected, so it holds on any display whose selected attribute is 6Fh, and it says nothing of
// what else the bar shows.
void ExpectBarOnly(const MenuFixture& f) {
  for (const MenuGeometry& g : kMenus) {
    EXPECT_NE(f.CellAt(4, g.left + 1).attr, kSelectedTitle) << "title at column " << g.left;
    EXPECT_NE(f.CellAt(5, g.left).ch, 218) << "pull-down at column " << g.left;
  }
}

TEST(SetupWindow, FrameBarAndHotLettersOnColour) {
  MenuFixture f;
  f.Key(kKeyEsc);
  ASSERT_TRUE(f.RunSetupMenu());
  // Left at once, the menu leaves its window on the screen for the caller to restore.
  struct Expected {
    int row, column, ch, attr;
  };
  // Corners and sides are double lines across and single lines down. Trim is listed letter by
  // letter because its hot letter is the third one, i in column 30, while its first letter keeps
  // the plain bar attribute.
  const Expected cells[] = {
      {3, 4, 0xD5, 0x04},  {3, 77, 0xB8, 0x04}, {22, 4, 0xD4, 0x04}, {22, 77, 0xBE, 0x04},
      {3, 40, 0xCD, 0x04}, {12, 4, 0xB3, 0x04}, {12, 40, ' ', 0x00}, {4, 5, ' ', kBar},
      {4, 7, 'S', kHot},   {4, 8, 'o', kBar},   {4, 14, 'B', kHot},  {4, 21, 'T', kHot},
      {4, 28, 'T', kBar},  {4, 29, 'r', kBar},  {4, 30, 'i', kHot},  {4, 31, 'm', kBar},
      {4, 34, 'R', kHot},  {4, 42, 'e', kBar},  {4, 43, 'f', kHot},  {4, 54, 'v', kHot},
      {4, 58, 'P', kHot},  {4, 67, 'H', kHot},  {4, 70, 'p', kBar},  {4, 76, ' ', kBar},
  };
  for (const Expected& e : cells) expectCell(f.Screen(), e.row, e.column, e.ch, e.attr);
  // The cells say nothing about the cursor, so this takes a snapshot of the whole screen to see
  // that it is hidden.
  pc::TextScreen screen;
  f.machine.Snapshot(screen);
  EXPECT_FALSE(screen.cursorVisible);
}

// The checks run inside Then because they need the pull-down open; once the script has gone on to
// Esc there is nothing left of it to look at.
TEST(SetupWindow, MonochromeAttributes) {
  MenuFixture f({.adapter = pc::Adapter::Mda});
  f.Key(CharKey('B'));
  f.Then([&] {
    expectCell(f.Screen(), 3, 4, 0xD5, 0x07);
    expectCell(f.Screen(), 12, 40, ' ', 0x07);
    expectCell(f.Screen(), 4, 8, 'o', 0x70);
    expectCell(f.Screen(), 4, 7, 'S', 0x70);  // no EGA: hot letters in the bar's own attribute
    expectAttr(f.Screen(), 4, 14, 0x7F);      // the selected title
    expectCell(f.Screen(), 5, 14, 218, 0x0F);
    // Every colour choice is unavailable on a monochrome display.
    expectCell(f.Screen(), 7, 16, 'B', 0x07);
  });
  // The first Esc closes the pull-down and the second leaves the menu. With one too few the script
  // runs out, and with one too many a step is left over; RunSetupMenu returns false either way.
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

TEST(SetupMenu, HotLetterOpensEachMenuWithItsFirstChoiceHighlighted) {
  // Each pass builds a new machine, so a menu that fails cannot disturb the next. The lambdas may
  // capture locals by reference because RunSetupMenu plays them before the pass ends.
  for (int menu = 0; menu < 9; ++menu) {
    SCOPED_TRACE(::testing::Message() << "menu " << menu);
    MenuFixture f;
    f.Key(CharKey(kMenus[menu].hotKey));
    f.Then([&] {
      ExpectPullDownOpen(f, menu);
      // The braces matter: vector<int>{1} is a list holding the number 1, while parentheses would
      // make one element of value 0.
      EXPECT_EQ(HighlightedChoices(f, menu), std::vector<int>{1});
      // The highlight spans the whole interior ("Up" and "Book" are refused choices).
      const MenuGeometry& g = kMenus[menu];
      // Menus 4 and 5, Reels and the one opened by F, begin with a refused choice, so their first
      // highlight has the other attribute.
      const int attr = (menu == 4 || menu == 5) ? kUnavailableHighlight : kHighlight;
      expectAttr(f.Screen(), 6, g.left + 1, attr);
      expectAttr(f.Screen(), 6, g.right() - 1, attr);
    });
    f.Key(kKeyEsc);
    f.Then([&] { ExpectBarOnly(f); });
    f.Key(kKeyEsc);
    ASSERT_TRUE(f.RunSetupMenu());
  }
}

TEST(SetupMenu, PullDownContents) {
  MenuFixture f;
  f.Key(CharKey('S'));
  f.Then([&] {
    // Ten cells from column 7 to 16, both frames included, so the padding after "On" is checked
    // too.
    EXPECT_EQ(f.TextAt(6, 7, 10), "\xB3 On     \xB3");
    expectAttr(f.Screen(), 7, 9, kText);        // "Off"
    // Row 8 is choice 3. The separator joins the frame with tee characters at both ends instead of
    // the plain vertical line.
    expectCell(f.Screen(), 8, 7, 195, kFrame);  // separator
    expectCell(f.Screen(), 8, 10, 196, kFrame);
    expectCell(f.Screen(), 8, 16, 180, kFrame);
    // Row 12 is choice 7. The points run from 50 at choice 4 to 50000 at choice 10, so 500 stands
    // one row higher, in row 11.
    EXPECT_EQ(f.TextAt(12, 9, 4), "1000");
    expectAttr(f.Screen(), 12, 9, kUnavailable);  // 1000..50000 are refused
    expectAttr(f.Screen(), 11, 9, kText);         // 500 is not
    EXPECT_EQ(f.TextAt(18, 9, 6), "Game 2");
  });
  f.Keys({kKeyEsc, CharKey('H')});
  f.Then([&] {
    expectAttr(f.Screen(), 9, 69, kUnavailable);   // Reels
    expectAttr(f.Screen(), 15, 69, kUnavailable);  // Ref.
    expectAttr(f.Screen(), 16, 69, kText);         // Save
  });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

// Esc puts the bar back on menu 0. That is why Left after closing menu 1 opens menu 8; had the bar
// stayed on menu 1, Left would have opened menu 0.
TEST(SetupMenu, LeftAndRightWrapAroundTheBar) {
  MenuFixture f;
  f.Key(kKeyRight);
  f.Then([&] { ExpectPullDownOpen(f, 1); });
  f.Key(kKeyEsc);
  f.Key(kKeyLeft);
  f.Then([&] { ExpectPullDownOpen(f, 8); });
  f.Key(kKeyRight);
  f.Then([&] {
    ExpectPullDownOpen(f, 0);
    // The Help pull-down and its title are gone.
    EXPECT_NE(f.CellAt(5, 67).ch, 218);
    // A closed pull-down is not enough: the old title must get its hot letter back as well.
    expectAttr(f.Screen(), 4, 67, kHot);
    EXPECT_EQ(HighlightedChoices(f, 0), std::vector<int>{1});
  });
  f.Key(kKeyLeft);
  f.Then([&] { ExpectPullDownOpen(f, 8); });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

// Every case starts on choice 1 of a newly opened menu, plays its keys and compares the one
// highlighted choice.
TEST(SetupMenu, HighlightMoves) {
  struct Case {
    const char* name;
    int menu;
    std::vector<uint16_t> keys;
    int expected;
  };
  // A letter search starts after the current choice and wraps round. From choice 1, pressing 5
  // goes to 4 (50), 6 (500), 8 (5000), 10 (50000) and then 4 again. Arrows jump over separators,
  // as Up three times gives 13, 12, 10, but a search for minus does stop on one.
  const std::vector<Case> cases = {
      {"up from the first wraps to the last", 0, {kKeyUp}, 13},
      {"down skips the separator", 0, {kKeyDown, kKeyDown}, 4},
      {"up skips the separator", 0, {kKeyUp, kKeyUp, kKeyUp}, 10},
      {"down from the last wraps to the first", 0, {kKeyEnd, kKeyDown}, 1},
      {"home", 8, {kKeyEnd, kKeyHome}, 1},
      {"end", 6, {kKeyEnd}, 12},
      {"A alternates Alpha and Ascii", 4, {CharKey('a')}, 6},
      {"A twice", 4, {CharKey('A'), CharKey('A')}, 7},
      {"A three times", 4, {CharKey('A'), CharKey('A'), CharKey('A')}, 6},
      {"S finds Save after Sound", 8, {CharKey('s')}, 11},
      {"S wraps back to Sound", 8, {CharKey('S'), CharKey('S')}, 1},
      {"P finds Points, then Play.", 8, {CharKey('P'), CharKey('P')}, 8},
      {"5 finds 50", 0, {CharKey('5')}, 4},
      {"5 four times finds 50000", 0, {CharKey('5'), CharKey('5'), CharKey('5'), CharKey('5')}, 10},
      {"5 five times wraps to 50",
       0,
       {CharKey('5'), CharKey('5'), CharKey('5'), CharKey('5'), CharKey('5')},
       4},
      {"1 finds 100", 0, {CharKey('1')}, 5},
      {"minus finds the separator", 0, {CharKey('-')}, 3},
      {"a letter no choice starts with stays", 7, {kKeyDown, CharKey('X')}, 2},
      {"unavailable choices are found too", 7, {CharKey('F'), CharKey('F')}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    f.Key(CharKey(kMenus[c.menu].hotKey));
    for (uint16_t k : c.keys) f.Key(k);
    f.Then([&] { EXPECT_EQ(HighlightedChoices(f, c.menu), std::vector<int>{c.expected}); });
    f.Keys({kKeyEsc, kKeyEsc});
    ASSERT_TRUE(f.RunSetupMenu());
  }
}

TEST(SetupMenu, HighlightOfAnUnavailableChoiceUsesItsOwnAttribute) {
  MenuFixture f;
  f.Keys({CharKey('P'), kKeyEnd});  // "Six"
  f.Then([&] {
    // Six is choice 6, so row 11; column 60 is its first letter, two columns right of the frame.
    expectAttr(f.Screen(), 11, 60, kUnavailableHighlight);
    expectAttr(f.Screen(), 6, 60, kText);  // "One" back to plain
  });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

TEST(SetupMenu, RefusedChoicesSoundTwoTonesAndChangeNothing) {
  struct Case {
    const char* name;
    pc::Adapter adapter;
    int menu;
    std::vector<uint16_t> keys;
  };
  // The keys only move the highlight onto the refused choice; Enter is added in the loop. In
  // Players, F from One finds Four and then Five. Book needs no key, being the first choice. The
  // last four cases cover colour refused on both monochrome adapters and monochrome monitors.
  const std::vector<Case> cases = {
      {"Five players", pc::Adapter::Vga, 7, {CharKey('F'), CharKey('F')}},
      {"Zel reels", pc::Adapter::Vga, 4, {CharKey('Z')}},
      {"1000 points", pc::Adapter::Vga, 0, {CharKey('1'), CharKey('1')}},
      {"a Save listing line", pc::Adapter::Vga, 6, {kKeyDown}},
      {"Reels help", pc::Adapter::Vga, 8, {CharKey('R')}},
      {"Book", pc::Adapter::Vga, 5, {}},
      {"a bells colour on monochrome", pc::Adapter::Mda, 1, {CharKey('B')}},
      {"Hi-Lite on monochrome", pc::Adapter::Hercules, 3, {kKeyEnd}},
      {"a title colour on a monochrome EGA", pc::Adapter::EgaMono, 2, {CharKey('W')}},
      {"a trim colour on a VGA with a monochrome monitor", pc::Adapter::VgaMono, 3, {CharKey('R')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f({.adapter = c.adapter});
    // Copied before the run, so the comparison after it does not depend on what the fixture's
    // defaults happen to be.
    const SetupValues before = f.game.CurrentSetup;
    const int bells = f.game.bellColor, count = f.game.playerCount;
    f.Key(CharKey(kMenus[c.menu].hotKey));
    for (uint16_t k : c.keys) f.Key(k);
    f.Key(kKeyEnter);
    f.Then([&] {
      // ASSERT guards the two indexed reads below. Inside a lambda it only leaves the lambda, so
      // the script still plays on to its end.
      ASSERT_EQ(f.host.tones.size(), 2u);
      EXPECT_NEAR(f.host.tones[0].frequencyHz, 670, 2);
      EXPECT_NEAR(f.host.tones[1].frequencyHz, 965, 2);
      // The pull-down stays open.
      EXPECT_EQ(f.CellAt(5, kMenus[c.menu].left).ch, 218);
    });
    f.Keys({kKeyEsc, kKeyEsc});
    ASSERT_TRUE(f.RunSetupMenu());
    EXPECT_EQ(f.game.CurrentSetup, before);
    EXPECT_EQ(f.game.bellColor, bells);
    EXPECT_EQ(f.game.playerCount, count);
    EXPECT_EQ(f.game.reelChanged, "0");
  }
}

TEST(SetupMenu, RefusalTonesSoundWithSoundOffOneAfterTheOther) {
  MenuFixture f;
  f.game.CurrentSetup[kSoundSetup] = "Off";
  // R opens Reels on Up, which is refused, so Enter sounds the tones without any move first.
  f.Keys({CharKey('R'), kKeyEnter, kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
  ASSERT_EQ(f.host.tones.size(), 2u);
  // 0.9 ticks each; the second starts when the first has played, instead of cutting it short.
  EXPECT_EQ(f.host.tones[0].durationUs, f.host.tones[1].durationUs);
  // The PC timer ticks about 18.2 times a second, so 0.9 / 18.2 s is about 49450 microseconds.
  EXPECT_NEAR(static_cast<double>(f.host.tones[0].durationUs), 49450, 100);
  EXPECT_GE(f.host.tones[1].startUs, f.host.tones[0].startUs + f.host.tones[0].durationUs);
}

TEST(SetupMenu, ReturnAndArrowsOnTheBarDoNothing) {
  MenuFixture f;
  // Neither x nor 5 is a hot letter, so they must be ignored just like the movement keys.
  f.Keys({kKeyEnter, kKeyDown, kKeyUp, kKeyHome, kKeyEnd, CharKey('x'), CharKey('5')});
  f.Then([&] {
    ExpectBarOnly(f);
    EXPECT_TRUE(f.host.tones.empty());
  });
  f.Key(kKeyEsc);
  ASSERT_TRUE(f.RunSetupMenu());
  // The fixture starts with both sets of values equal, so any change made by these keys would show
  // here.
  EXPECT_EQ(f.game.CurrentSetup, f.game.GameSetup);
}

TEST(SetupMenu, ChoosingClosesThePullDownAndResetsToSound) {
  MenuFixture f;
  // The search begins after "On", so a single O reaches "Off".
  f.Keys({CharKey('S'), CharKey('O'), kKeyEnter});  // "Off"
  f.Then([&] {
    ExpectBarOnly(f);
    EXPECT_EQ(f.game.CurrentSetup[kSoundSetup], "Off");
  });
  // After the reset a hot letter opens its menu on the first choice.
  f.Key(CharKey('R'));
  f.Then([&] { EXPECT_EQ(HighlightedChoices(f, 4), std::vector<int>{1}); });
  f.Key(kKeyEsc);
  // Return on the separator applies nothing and closes the pull-down.
  f.Keys({CharKey('S'), CharKey('-'), kKeyEnter});
  f.Then([&] { ExpectBarOnly(f); });
  f.Key(kKeyEsc);
  ASSERT_TRUE(f.RunSetupMenu());
  // The separator lies between the sound and the points choices, so the values on both sides of it
  // are checked.
  EXPECT_EQ(f.game.CurrentSetup[kSoundSetup], "Off");
  EXPECT_EQ(f.game.CurrentSetup[kPointsSetup], "50");
}

TEST(SetupMenu, ChoicesThroughTheMenu) {
  MenuFixture f;
  // Sound, points and game share the first pull-down. The first 5 stops at 50 and the second at
  // 500.
  f.Keys({CharKey('S'), CharKey('5'), CharKey('5'), kKeyEnter});  // 500
  f.Keys({CharKey('S'), kKeyEnd, kKeyEnter});                     // Game 2
  f.Keys({CharKey('B'), CharKey('C'), kKeyEnter});                // Cyan bells
  f.Keys({CharKey('i'), CharKey('W'), kKeyEnter});                // White trim
  f.Keys({CharKey('R'), kKeyDown, kKeyEnter});                    // Down
  f.Keys({CharKey('P'), CharKey('T'), CharKey('T'), kKeyEnter});  // Three
  f.Key(kKeyEsc);
  // One Esc is enough, since each choice above has already closed its pull-down.
  ASSERT_TRUE(f.RunSetupMenu());
  const SetupValues& s = f.game.CurrentSetup;
  EXPECT_EQ(s[kPointsSetup], "500");
  EXPECT_EQ(s[kGameSetup], "Two");
  EXPECT_EQ(s[kBellsSetup], "Cyan");
  // A colour is kept twice, as a name in the setup values and as a number for drawing, and the two
  // must agree.
  EXPECT_EQ(f.game.bellColor, 3);
  EXPECT_EQ(s[kTrimSetup], "White");
  EXPECT_EQ(f.game.trimColor, 15);
  EXPECT_EQ(s[kDirectionSetup], "Down");
  EXPECT_EQ(s[kPlayersSetup], "Three");
  EXPECT_EQ(f.game.playerCount, 3);
  // The menu never touches what the running game started with.
  EXPECT_EQ(f.game.GameSetup[kGameSetup], "One");
}

TEST(SetupMenu, HiLiteTogglesItsMarkAndKeepsThePullDownOpen) {
  MenuFixture f;
  f.Keys({CharKey('B'), kKeyEnd, kKeyEnter});
  f.Then([&] {
    // Hi-Lite is choice 9, row 14, and its mark fills the last text column, 14 + 10 = 24. Turning
    // it on adds 8 to the colour, 4 + 8 = 12, and appends the mark to the stored name.
    expectCell(f.Screen(), 14, 24, 0xFB, kHighlight);
    EXPECT_EQ(f.CellAt(5, 14).ch, 218);
    EXPECT_EQ(f.game.bellColor, 12);
    EXPECT_EQ(f.game.CurrentSetup[kBellsSetup], "Red \xFB");
  });
  f.Key(kKeyEnter);
  f.Then([&] {
    expectCell(f.Screen(), 14, 24, ' ', kHighlight);
    EXPECT_EQ(f.game.bellColor, 4);
    EXPECT_EQ(f.game.CurrentSetup[kBellsSetup], "Red");
  });
  // A third Enter turns Hi-Lite on again, so that the reopened pull-down has a mark to show.
  f.Key(kKeyEnter);
  f.Key(kKeyEsc);
  f.Then([&] { ExpectBarOnly(f); });
  // Reopened, the mark stands in the plain text attribute.
  f.Key(CharKey('B'));
  f.Then([&] {
    expectCell(f.Screen(), 14, 24, 0xFB, kText);
    expectAttr(f.Screen(), 6, 16, kHighlight);
  });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_EQ(f.game.hiLiteFlags[1], 8);
}

TEST(SetupMenu, CurrentColourWithHiLiteOnIsRefused) {
  MenuFixture f;
  f.game.CurrentSetup[kTitleSetup] = "Blue \xFB";
  f.game.titleColor = 9;
  f.game.hiLiteFlags[2] = 8;
  // The fixture has already prepared the marks for Gold, so they must be made anew once the value,
  // colour number (1 + 8 = 9) and flag say bright Blue.
  PrepareColorMarks(f.game);
  f.Keys({CharKey('T'), kKeyDown});
  f.Then([&] {
    expectAttr(f.Screen(), 7, 23, kUnavailableHighlight);
    expectAttr(f.Screen(), 6, 23, kText);
  });
  f.Keys({kKeyEnter, kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_EQ(f.host.tones.size(), 2u);
  EXPECT_EQ(f.game.titleColor, 9);
}

TEST(SetupMenu, AColourValueNamingNoChoiceMarksNothing) {
  // Hi-Lite on for a value that names no colour choice leaves choice 0 (the title row) alone.
  MenuFixture f;
  f.game.CurrentSetup[kBellsSetup] = "Mono \xFB";
  f.game.hiLiteFlags[1] = 8;
  f.game.colorChoiceIndex[1] = 0;  // as at a game's first F2: no colour name matched
  PrepareColorMarks(f.game);
  MarkUnavailableChoices(f.game);
  // The first index is the choice and the second the menu; rows 1 to 9 are the nine Bells choices.
  for (int row = 0; row <= 9; ++row) EXPECT_EQ(f.game.MenuUnavailable[row][1], 0) << row;
}

TEST(SetupMenu, WhiteTrimShowsTheHiLiteMark) {
  MenuFixture f;
  f.game.CurrentSetup[kTrimSetup] = "White";
  f.game.trimColor = 15;
  f.Key(CharKey('i'));
  f.Then([&] {
    // The stored name has no mark and the test sets no flag, yet White shows one. Column 38 is 28
    // + 10, the same place as in Bells.
    expectCell(f.Screen(), 14, 38, 0xFB, kText);
    expectCell(f.Screen(), 14, 24, ' ', 0x00);  // the Bells pull-down is not open
  });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

TEST(SetupMenu, SaveListingShowsTheValues) {
  MenuFixture f;
  f.game.CurrentSetup[kTitleSetup] = "Gold \xFB";
  f.game.CurrentSetup[kPlayersSetup] = "Com";
  f.game.playAgainstComputer = "Y";
  // The value starts in column 62 and the frame is in column 72, so ten characters fit and the
  // rest must be cut.
  f.game.CurrentSetup[kDirectionSetup] = "Downwardly turning";
  f.Key(CharKey('v'));
  f.Then([&] {
    struct Listed {
      int row;
      const char* text;
    };
    const Listed listed[] = {{7, "On"},     {8, "Red"},  {9, "Gold \xFB"},
                             {10, "Gold"},  {12, "Num"}, {13, "Downwardly"},
                             {15, "Two C"}, {16, "One"}, {17, "50"}};
    // Only as many cells as the expected text has are compared, so what follows a shorter value is
    // not checked.
    for (const Listed& l : listed) {
      const std::string text = l.text;
      EXPECT_EQ(f.TextAt(l.row, 62, static_cast<int>(text.size())), text) << "row " << l.row;
      expectAttr(f.Screen(), l.row, 62, kUnavailable);
    }
    EXPECT_EQ(f.TextAt(7, 54, 7), "Sound -");
    expectCell(f.Screen(), 7, 72, 179, kFrame);
    // A value longer than the pull-down (possible from an edited setup file) stops short of
    // its frame.
    EXPECT_EQ(f.TextAt(13, 62, 10), "Downwardly");
    expectCell(f.Screen(), 13, 72, 179, kFrame);
  });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

TEST(SetupMenu, TheLoopReadsTheKeyboardWithoutWaiting) {
  MenuFixture f;
  f.Key(CharKey('S'));
  f.Then([&] { EXPECT_EQ(f.host.lastKeyRead, pc::KeyRead::NoWait); });
  // A second check in a row waits for another read of the keyboard, so this looks at a later pass
  // of the loop.
  f.Then([&] { EXPECT_EQ(f.host.lastKeyRead, pc::KeyRead::NoWait); });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

}  // namespace
}  // namespace doralu::testing
