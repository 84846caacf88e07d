/*
 * Checks how a browser's key code names turn into the 16-bit key words a PC program reads.
 * PcKeyOfDomCode gives a scan code and a grey flag, and BiosKeyWord joins that key with a shift
 * state, the scan code in the high byte and the character in the low one. Ctrl+Break is asked for
 * separately, through IsDomCtrlBreak, which takes the code name and shift state directly.
 */
#include "frontends/common/dom_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "frontends/common/key_words.h"
#include "support/shift_states.h"

namespace frontends {
namespace {

ShiftState State(std::string_view mods) {
  return doralu::testing::ShiftStateOf(mods);
}

TEST(DomKeys, KeyCodesBecomePcKeyWordsInEveryShiftState) {
  struct Case {
    const char* code;
    const char* mods;
    uint16_t word;
  };
  // In mods, small s, c and a hold Shift, Ctrl and Alt, while capital C and N are Caps Lock and
  // Num Lock. KeyA alone gives 0x1E61: scan code 0x1E, then 'a' as 0x61; with Alt the low byte is
  // 0. A word of 0 means the key types nothing by itself.
  const Case cases[] = {
      {"KeyA", "", 0x1E61},         {"KeyA", "s", 0x1E41},
      {"KeyA", "C", 0x1E41},        {"KeyA", "a", 0x1E00},
      {"KeyQ", "c", 0x1011},        {"KeyZ", "", 0x2C7A},
      {"Digit2", "s", 0x0340},      {"Digit0", "", 0x0B30},
      {"Escape", "", kKeyEsc},      {"Enter", "", kKeyEnter},
      {"Tab", "s", kKeyShiftTab},   {"Backspace", "", kKeyBackspace},
      {"Space", "", kKeySpace},     {"F1", "", 0x3B00},
      {"F2", "", 0x3C00},           {"F10", "", 0x4400},
      {"F2", "a", 0x6900},          {"F12", "", 0x8600},
      {"ArrowUp", "", kKeyUp},      {"ArrowDown", "N", kKeyDown},
      {"ArrowLeft", "a", 0x9B00},   {"PageDown", "", kKeyPgDn},
      {"Delete", "", kKeyDel},      {"Numpad8", "", kKeyUp},
      {"Numpad8", "N", 0x4838},     {"NumpadEnter", "", kKeyEnter},
      {"NumpadDivide", "", 0x352F}, {"IntlBackslash", "", 0x565C},
      {"Backquote", "s", 0x297E},   {"Quote", "", 0x2827},
      {"ShiftLeft", "", 0},         {"AltRight", "", 0},
      {"MetaLeft", "", 0},          {"Unidentified", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BiosKeyWord(PcKeyOfDomCode(c.code), State(c.mods)), c.word)
        << c.code << " with '" << c.mods << "'";
}

TEST(DomKeys, LettersAndDigitsAreAllThereOnceAndTheGreyKeysApart) {
  // Every letter on a key of its own, the digits typing themselves, and the grey Home apart
  // from keypad 7, which shares its scan code.
  std::set<std::pair<int, bool>> keys;
  int found = 0;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const PcKey key = PcKeyOfDomCode(std::string("Key") + c);
    EXPECT_NE(key.scan, 0) << c;
    // insert reports false in second for a pair already present, so two letters sharing a key fail
    // here.
    EXPECT_TRUE(keys.insert({key.scan, key.grey}).second) << c;
    ++found;
  }
  for (char c = '0'; c <= '9'; ++c) {
    const PcKey key = PcKeyOfDomCode(std::string("Digit") + c);
    EXPECT_EQ(BiosKeyWord(key, {}) & 0xFF, c);
    ++found;
  }
  EXPECT_EQ(found, 36);
  EXPECT_EQ(PcKeyOfDomCode("Home"), (PcKey{0x47, true}));
  EXPECT_EQ(PcKeyOfDomCode("Numpad7"), (PcKey{0x47, false}));
}

TEST(DomKeys, CtrlBreakIsCtrlWithPauseOrScrollLock) {
  EXPECT_TRUE(IsDomCtrlBreak("Pause", State("c")));
  EXPECT_TRUE(IsDomCtrlBreak("ScrollLock", State("c")));
  EXPECT_FALSE(IsDomCtrlBreak("Pause", State("")));
  EXPECT_FALSE(IsDomCtrlBreak("KeyC", State("c")));
}

}  // namespace
}  // namespace frontends
