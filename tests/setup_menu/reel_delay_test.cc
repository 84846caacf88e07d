// The reel-delay entry: its boxes, the five-character numeric field, rounding and limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "setup_menu/reel_delay.h"

namespace doralu::testing {
namespace {

// Clears the whole field: with 250 in it, this key and Return store 0.
constexpr uint16_t kKeyAltC = AltLetterKeyWord('C');

// Calls the entry directly, without the menu, so the first scripted key already goes to the field.
TEST(EnterReelDelay, StoresTheTypedValueRoundedAndLimited) {
  struct Case {
    const char* name;
    int16_t before;
    std::string typed;
    uint16_t endKey;
    int16_t expected;
  };
  // Typing overwrites from the first character, so 7 over 250 gives 750. In "000042" the sixth
  // character replaces the fifth, leaving 00002. Values such as 99999 and 9E99 do not fit an
  // int16_t, so they must be limited before they are narrowed.
  const std::vector<Case> cases = {
      {"Return at once keeps the value", 250, "", kKeyEnter, 250},
      {"Return at once keeps 0", 0, "", kKeyEnter, 0},
      {"Return at once keeps 10000", 10000, "", kKeyEnter, 10000},
      {"Esc after typing keeps the old value", 250, "9", kKeyEsc, 250},
      {"typed over the current value", 250, "7", kKeyEnter, 750},
      {"10000", 0, "10000", kKeyEnter, 10000},
      {"a larger five-digit value", 0, "99999", kKeyEnter, 10000},
      {"a negative value", 0, "-5", kKeyEnter, 0},
      {"an exponent", 0, "1E3", kKeyEnter, 1000},
      {"an exponent far out of range", 0, "9E99", kKeyEnter, 10000},
      {"a fraction is rounded", 0, "12.7", kKeyEnter, 13},
      {"a half goes to the even number", 0, "12.5", kKeyEnter, 12},
      {"the other half", 0, "13.5", kKeyEnter, 14},
      {"a lone point", 0, ".", kKeyEnter, 0},
      {"letters are not accepted", 0, "4x2", kKeyEnter, 42},
      {"no more than five characters", 0, "000042", kKeyEnter, 2},
      {"Tab ends the entry too", 0, "77", kKeyTab, 77},
      {"Up ends the entry too", 0, "31", kKeyUp, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    f.game.reelDelay = c.before;
    f.Type(c.typed);
    f.Key(c.endKey);
    EnterReelDelay(f.game);
    EXPECT_EQ(f.game.reelDelay, c.expected);
    // A step left over would mean that the entry ended before its end key.
    EXPECT_TRUE(f.host.ScriptDone());
  }
}

TEST(EnterReelDelay, EditingKeysOfTheField) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int16_t expected;
  };
  // Typing 7 makes 750 and moves the cursor onto the 5, which Del removes, leaving 70. End goes
  // behind the 0 of 250, so Backspace leaves 25.
  const std::vector<Case> cases = {
      {"Del removes a digit", {CharKey('7'), kKeyDel, kKeyEnter}, 70},
      {"an emptied field stores 0", {kKeyAltC, kKeyEnter}, 0},
      {"Backspace", {kKeyEnd, kKeyBackspace, kKeyEnter}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    f.game.reelDelay = 250;
    for (uint16_t k : c.keys) f.Key(k);
    EnterReelDelay(f.game);
    EXPECT_EQ(f.game.reelDelay, c.expected);
  }
}

TEST(EnterReelDelay, AnEmptiedFieldStoresZero) {
  MenuFixture f;
  f.game.reelDelay = 250;
  f.Keys({kKeyAltC, kKeyEnter});
  EnterReelDelay(f.game);
  EXPECT_EQ(f.game.reelDelay, 0);
}

TEST(EnterReelDelay, BoxesAndField) {
  MenuFixture f;
  f.game.reelDelay = 250;
  // Runs before any key is typed, so the field still shows the current value.
  f.Then([&] {
    expectCell(f.Screen(), 8, 43, 0xDA, 0x4F);
    expectCell(f.Screen(), 12, 76, 0xD9, 0x4F);
    expectAttr(f.Screen(), 10, 75, 0x44);
    EXPECT_EQ(f.TextAt(9, 44, 30), "To slow the reels down enter a");
    EXPECT_EQ(f.TextAt(10, 44, 31), "value from 0 to 10000. 0 is the");
    EXPECT_EQ(f.TextAt(11, 44, 30), "fastest. 10000 is the slowest.");
    expectAttr(f.Screen(), 9, 44, 0x40);
    expectCell(f.Screen(), 13, 43, 0xDA, 0x4F);
    expectCell(f.Screen(), 15, 76, 0xD9, 0x4F);
    // The prompt is 24 characters long with its final blank, columns 44 to 67, so the five cells
    // of the field are columns 68 to 72 and column 73 is box interior again.
    EXPECT_EQ(f.TextAt(14, 44, 24), "Enter reel delay value: ");
    expectAttr(f.Screen(), 14, 44, 0x40);
    // The field while it is edited: the digits, then blanks, in the frame attribute.
    EXPECT_EQ(f.TextAt(14, 68, 5), "250  ");
    expectAttr(f.Screen(), 14, 68, 0x4F);
    expectAttr(f.Screen(), 14, 72, 0x4F);
    expectAttr(f.Screen(), 14, 73, 0x44);
  });
  f.Key(kKeyEnter);
  EnterReelDelay(f.game);
  // Checked after the return, as the field changes its attribute only when the entry ends.
  expectAttr(f.Screen(), 14, 68, 0x40);  // closed in the text attribute
  EXPECT_EQ(f.TextAt(14, 68, 5), "250  ");
}

}  // namespace
}  // namespace doralu::testing
