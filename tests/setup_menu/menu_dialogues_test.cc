// Choices that open a dialogue of their own from the menu: the "Play against me?" prompt, the
// reel-delay entry, and the help and notice pages.

#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"

namespace doralu::testing {
namespace {

TEST(MenuDialogues, PlayAgainstTheComputer) {
  struct Case {
    const char* name;
    uint16_t answer;
    int16_t count;
    const char* players;
  };
  const Case cases[] = {
      {"Y", CharKey('y'), 2, "Com"},
      {"Return takes the default yes", kKeyEnter, 2, "Com"},
      {"N", CharKey('N'), 1, "One"},
      {"Esc", kKeyEsc, 1, "One"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    f.game.CurrentSetup[kPlayersSetup] = "Three";
    f.game.playerCount = 3;
    f.Keys({CharKey('P'), kKeyEnter});
    f.Then([&] { EXPECT_EQ(f.TextAt(6, 28, 26), "Play against me? (yes/no) "); });
    f.Key(c.answer);
    // Back on the bar once the prompt has been answered.
    f.Then([&] {
      EXPECT_NE(f.CellAt(5, 58).ch, 218);
      EXPECT_NE(f.CellAt(6, 28).ch, 'P');
    });
    f.Key(kKeyEsc);
    ASSERT_TRUE(f.RunSetupMenu());
    EXPECT_EQ(f.game.playerCount, c.count);
    EXPECT_EQ(f.game.CurrentSetup[kPlayersSetup], c.players);
  }
}

TEST(MenuDialogues, ReelDelayFromTheReelsMenu) {
  MenuFixture f;
  f.Keys({CharKey('R'), CharKey('D'), CharKey('D'), kKeyEnter});  // Down, then Delay
  f.Then([&] { EXPECT_EQ(f.TextAt(14, 44, 24), "Enter reel delay value: "); });
  f.Type("300");
  f.Key(kKeyEnter);
  f.Then([&] {
    EXPECT_NE(f.CellAt(14, 44).ch, 'E');  // the boxes are gone
    EXPECT_NE(f.CellAt(5, 34).ch, 218);
  });
  f.Key(kKeyEsc);
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_EQ(f.game.reelDelay, 300);
  EXPECT_EQ(f.game.reelChanged, "0");
}

TEST(MenuDialogues, HelpAndNoticePagesCloseBackToTheBar) {
  MenuFixture f(MenuSetupOptions{.mouse = true});
  f.Keys({CharKey('H'), CharKey('G'), kKeyEnter});  // Games
  f.Then([&] { EXPECT_EQ(f.TextAt(7, 8, 15), "There are seven"); });
  f.Keys({kKeyPgDn, kKeyEsc});
  f.Then([&] {
    EXPECT_NE(f.CellAt(6, 6).ch, 0xDA);
    EXPECT_NE(f.CellAt(5, 67).ch, 218);
  });
  f.Keys({CharKey('F'), kKeyEnd, kKeyEnter});  // Registration
  f.Then([&] { EXPECT_EQ(f.TextAt(5, 7, 68), std::string(68, ' ')); });
  f.Key(kKeyEsc);
  f.Then([&] { expectCell(f.Screen(), 5, 7, ' ', 0x00); });
  f.Key(kKeyEsc);
  ASSERT_TRUE(f.RunSetupMenu());
}

}  // namespace
}  // namespace doralu::testing
