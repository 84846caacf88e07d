// The Setup menu with the mouse: title zones, click, drag and release rules, the right button,
// and the pointer's look on each display.

#include <gtest/gtest.h>

#include <vector>

#include "menu_fixture.h"

namespace doralu::testing {
namespace {

constexpr int kHighlight = 0x6F, kText = 0x40;

MenuSetupOptions WithMouse(pc::Adapter adapter = pc::Adapter::Vga) {
  return {.adapter = adapter, .mouse = true};
}

// Rows of choices 1..count whose interior cell at `column` is highlighted.
std::vector<int> Highlighted(const MenuFixture& f, int column, int count) {
  std::vector<int> rows;
  for (int u = 1; u <= count; ++u) {
    if (f.CellAt(5 + u, column).attr == kHighlight) rows.push_back(u);
  }
  return rows;
}

TEST(MenuMouse, TitleZones) {
  MenuFixture f;
  struct Zone {
    int first, last, menu;
  };
  const Zone zones[] = {{1, 12, 0},  {13, 19, 1}, {20, 26, 2}, {27, 32, 3}, {33, 39, 4},
                        {40, 50, 5}, {51, 56, 6}, {57, 65, 7}, {66, 71, 8}, {72, 80, -1}};
  for (const Zone& z : zones) {
    EXPECT_EQ(MenuTitleAt(f.game, z.first), z.menu) << "column " << z.first;
    EXPECT_EQ(MenuTitleAt(f.game, z.last), z.menu) << "column " << z.last;
  }
}

TEST(MenuMouse, ClickOnATitleOpensItsPullDown) {
  MenuFixture f(WithMouse());
  f.Mouse(4, 16, pc::kLeftButton);
  f.Then([&] {
    expectCell(f.Screen(), 5, 14, 218, 0x4F);
    EXPECT_TRUE(Highlighted(f, 15, 9).empty()) << "no choice highlighted while pressed";
  });
  f.Mouse(4, 16, 0);
  f.Then([&] { EXPECT_EQ(Highlighted(f, 15, 9), std::vector<int>{1}); });
  // A click on another title, in the gap column that belongs to it, moves to its pull-down.
  f.Mouse(4, 57, pc::kLeftButton);
  f.Mouse(4, 57, 0);
  f.Then([&] {
    expectCell(f.Screen(), 5, 58, 218, 0x4F);
    EXPECT_NE(f.CellAt(5, 14).ch, 218);
    EXPECT_EQ(Highlighted(f, 59, 6), std::vector<int>{1});
  });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_EQ(f.game.CurrentSetup, f.game.GameSetup);
}

TEST(MenuMouse, DragOntoAChoiceAndReleaseAppliesIt) {
  MenuFixture f(WithMouse());
  f.Mouse(4, 9, pc::kLeftButton);  // Sound
  f.Mouse(6, 10, pc::kLeftButton);
  f.Mouse(7, 10, pc::kLeftButton);  // "Off"
  f.Then([&] { EXPECT_EQ(Highlighted(f, 8, 13), std::vector<int>{2}); });
  f.Mouse(7, 10, 0);
  f.Then([&] {
    EXPECT_EQ(f.game.CurrentSetup[kSoundSetup], "Off");
    EXPECT_NE(f.CellAt(5, 7).ch, 218);  // closed
  });
  f.Key(kKeyEsc);
  ASSERT_TRUE(f.RunSetupMenu());
}

TEST(MenuMouse, ReleaseRules) {
  struct Case {
    const char* name;
    int row, column;  // where the button is released after dragging from the Players title
    bool stillOpen;
    bool firstHighlighted;
  };
  const std::vector<Case> cases = {
      {"on a choice applies it", 7, 62, false, false},
      {"below the pull-down between its frames closes it", 14, 62, false, false},
      {"on the last interior column highlights the first choice", 7, 65, true, true},
      {"outside the pull-down's columns highlights the first choice", 7, 70, true, true},
      {"on its left frame highlights the first choice", 7, 58, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f(WithMouse());
    f.Mouse(4, 60, pc::kLeftButton);  // Players
    f.Mouse(c.row, c.column, pc::kLeftButton);
    f.Mouse(c.row, c.column, 0);
    f.Then([&] {
      EXPECT_EQ(f.CellAt(5, 58).ch == 218, c.stillOpen);
      if (c.firstHighlighted) {
        EXPECT_EQ(Highlighted(f, 59, 6), std::vector<int>{1});
      }
    });
    if (c.stillOpen) f.Key(kKeyEsc);
    f.Key(kKeyEsc);
    ASSERT_TRUE(f.RunSetupMenu());
    const bool applied = c.row == 7 && c.column == 62;
    EXPECT_EQ(f.game.CurrentSetup[kPlayersSetup], applied ? "Two" : "One");
  }
}

TEST(MenuMouse, UpWithNoChoiceHighlightedGoesToTheLastChoice) {
  MenuFixture f(WithMouse());
  f.Mouse(4, 9, pc::kLeftButton);  // Sound opened, the button still held: no choice highlighted
  f.Key(kKeyUp);
  f.Then([&] { EXPECT_EQ(Highlighted(f, 8, 13), std::vector<int>{13}); });
  f.Mouse(4, 9, 0);
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

TEST(MenuMouse, HiLiteMarkWrittenUnderThePointerStays) {
  MenuFixture f(WithMouse());
  f.Mouse(4, 16, pc::kLeftButton);  // Bells
  f.Mouse(14, 24, pc::kLeftButton);
  f.Mouse(14, 24, 0);  // Hi-Lite, released on the very cell of its mark
  f.Mouse(12, 40, 0);  // the pointer moves away again
  f.Then([&] {
    expectCell(f.Screen(), 14, 24, 0xFB, kHighlight);
    EXPECT_EQ(f.game.hiLiteFlags[1], 8);
  });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
}

TEST(MenuMouse, ReleaseOnASeparatorAppliesNothing) {
  MenuFixture f(WithMouse());
  f.Mouse(4, 9, pc::kLeftButton);
  f.Mouse(8, 10, pc::kLeftButton);  // the separator under "Off"
  f.Then([&] { EXPECT_TRUE(Highlighted(f, 8, 13).empty()); });
  f.Mouse(8, 10, 0);
  f.Then([&] { EXPECT_NE(f.CellAt(5, 7).ch, 218); });
  f.Key(kKeyEsc);
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_EQ(f.game.CurrentSetup, f.game.GameSetup);
}

TEST(MenuMouse, RightButtonClosesThePullDownThenLeaves) {
  MenuFixture f(WithMouse());
  f.Key(CharKey('S'));
  f.Mouse(12, 40, pc::kRightButton);
  // No further step: holding the button closes the pull-down and, on the next pass, leaves.
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_EQ(f.CellAt(5, 7).ch, ' ');
}

TEST(MenuMouse, DraggingOverRefusedChoicesAndBackToTheBar) {
  MenuFixture f(WithMouse());
  f.Mouse(4, 60, pc::kLeftButton);
  f.Mouse(10, 60, pc::kLeftButton);                       // "Five"
  f.Then([&] { expectAttr(f.Screen(), 10, 62, 0x67); });  // beside the pointer
  f.Mouse(10, 60, 0);                                     // refused
  f.Then([&] {
    EXPECT_EQ(f.host.tones.size(), 2u);
    expectCell(f.Screen(), 5, 58, 218, 0x4F);
  });
  f.Keys({kKeyEsc, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_EQ(f.game.playerCount, 1);
}

TEST(MenuMouse, PointerLookOnEachDisplay) {
  struct Case {
    pc::Adapter adapter;
    int under;     // attribute of the cell under the pointer
    int expected;  // the pointer's attribute there
  };
  // Interior of the Setup window: 00h on colour, 07h on monochrome.
  const Case cases[] = {
      {pc::Adapter::Vga, 0x00, 0x7F},  // white on the inverted background
      {pc::Adapter::Ega, 0x00, 0x7F},
      {pc::Adapter::Cga, 0x00, 0x7F},
      // Reverse: a monochrome monitor would show 77h like the 07h around it.
      {pc::Adapter::Mda, 0x07, 0x70},
      {pc::Adapter::Hercules, 0x07, 0x70},
      {pc::Adapter::EgaMono, 0x07, 0x70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    MenuFixture f(WithMouse(c.adapter));
    f.Mouse(12, 40, 0);
    f.Then([&] {
      const pc::Cell cell = f.CellAt(12, 40);
      EXPECT_EQ(cell.ch, ' ');
      EXPECT_EQ(cell.attr, c.expected);
      EXPECT_EQ(f.CellAt(12, 41).attr, c.under);
    });
    f.Key(kKeyEsc);
    ASSERT_TRUE(f.RunSetupMenu());
  }
}

TEST(MenuMouse, PointerIsConfinedToTheMenuArea) {
  MenuFixture f(WithMouse());
  f.Mouse(1, 1, 0);
  f.Then([&] {
    int x = 0, y = 0, buttons = 0;
    f.lib.MouseGetState(x, y, buttons);
    EXPECT_EQ(x, 48);
    EXPECT_EQ(y, 24);
  });
  f.Mouse(25, 80, 0);
  f.Then([&] {
    int x = 0, y = 0, buttons = 0;
    f.lib.MouseGetState(x, y, buttons);
    EXPECT_EQ(x, 584);
    EXPECT_EQ(y, 160);
  });
  f.Key(kKeyEsc);
  ASSERT_TRUE(f.RunSetupMenu());
}

}  // namespace
}  // namespace doralu::testing
