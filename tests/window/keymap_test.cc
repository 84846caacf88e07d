/*
 * Tests the path from a host key to what a PC program reads: PcKeyOf turns an SDL scancode into a
 * PC key, and BiosKeyWord combines that key with a shift state into a 16-bit word, scan code in
 * the high byte and character in the low one. The words are checked against literal values and
 * against the helpers shared with the other front ends. Further tests feed PC keys to the
 * Alt-keypad entry and the key repeat, two objects that keep state between calls, so the order of
 * the calls matters there.
 */
#include "frontends/window/keymap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "frontends/common/key_words.h"
#include "frontends/common/typematic.h"
#include "support/shift_states.h"

namespace frontends {
namespace {

// Builds a shift state from letters: s is Shift, c Ctrl, a Alt, C Caps Lock and N Num Lock. Case
// matters, and an empty string means no modifier.
ShiftState State(std::string_view mods) {
  return doralu::testing::ShiftStateOf(mods);
}

// Literal words, so a mistake shared by the key map and the common helpers would still show. Caps
// Lock reverses Shift for A: 0x1E41 with either one, 0x1E61 with both, while 1 stays 0x0231 under
// Caps Lock. On keypad 8, Num Lock gives the digit, 0x4838, and Shift takes it back to 0x4800. A
// word of 0 stands for no key word, as for Ctrl-1 or Shift by itself.
TEST(KeyMap, HostKeysBecomePcKeyWordsInEveryShiftState) {
  struct Case {
    SDL_Scancode code;
    const char* mods;
    uint16_t word;
  } cases[] = {
      {SDL_SCANCODE_A, "", 0x1E61},          {SDL_SCANCODE_A, "s", 0x1E41},
      {SDL_SCANCODE_A, "c", 0x1E01},         {SDL_SCANCODE_A, "a", 0x1E00},
      {SDL_SCANCODE_A, "C", 0x1E41},         {SDL_SCANCODE_A, "sC", 0x1E61},
      {SDL_SCANCODE_C, "a", 0x2E00},         {SDL_SCANCODE_R, "a", 0x1300},
      {SDL_SCANCODE_Y, "", 0x1579},          {SDL_SCANCODE_N, "s", 0x314E},
      {SDL_SCANCODE_1, "", 0x0231},          {SDL_SCANCODE_1, "s", 0x0221},
      {SDL_SCANCODE_1, "C", 0x0231},         {SDL_SCANCODE_1, "a", 0x7800},
      {SDL_SCANCODE_2, "c", 0x0300},         {SDL_SCANCODE_1, "c", 0x0000},
      {SDL_SCANCODE_ESCAPE, "", 0x011B},     {SDL_SCANCODE_RETURN, "", 0x1C0D},
      {SDL_SCANCODE_KP_ENTER, "", 0x1C0D},   {SDL_SCANCODE_TAB, "", 0x0F09},
      {SDL_SCANCODE_TAB, "s", 0x0F00},       {SDL_SCANCODE_BACKSPACE, "", 0x0E08},
      {SDL_SCANCODE_SPACE, "", 0x3920},      {SDL_SCANCODE_PERIOD, "", 0x342E},
      {SDL_SCANCODE_MINUS, "", 0x0C2D},      {SDL_SCANCODE_F1, "", 0x3B00},
      {SDL_SCANCODE_F2, "", 0x3C00},         {SDL_SCANCODE_F10, "", 0x4400},
      {SDL_SCANCODE_F1, "s", 0x5400},        {SDL_SCANCODE_F1, "c", 0x5E00},
      {SDL_SCANCODE_F10, "a", 0x7100},       {SDL_SCANCODE_F12, "", 0x8600},
      {SDL_SCANCODE_UP, "", 0x4800},         {SDL_SCANCODE_DOWN, "", 0x5000},
      {SDL_SCANCODE_LEFT, "", 0x4B00},       {SDL_SCANCODE_RIGHT, "", 0x4D00},
      {SDL_SCANCODE_HOME, "", 0x4700},       {SDL_SCANCODE_END, "", 0x4F00},
      {SDL_SCANCODE_PAGEUP, "", 0x4900},     {SDL_SCANCODE_PAGEDOWN, "", 0x5100},
      {SDL_SCANCODE_INSERT, "", 0x5200},     {SDL_SCANCODE_DELETE, "", 0x5300},
      {SDL_SCANCODE_UP, "N", 0x4800},        {SDL_SCANCODE_UP, "a", 0x9800},
      {SDL_SCANCODE_LEFT, "c", 0x7300},      {SDL_SCANCODE_KP_8, "", 0x4800},
      {SDL_SCANCODE_KP_8, "N", 0x4838},      {SDL_SCANCODE_KP_8, "sN", 0x4800},
      {SDL_SCANCODE_KP_PERIOD, "N", 0x532E}, {SDL_SCANCODE_KP_MINUS, "", 0x4A2D},
      {SDL_SCANCODE_KP_DIVIDE, "", 0x352F},  {SDL_SCANCODE_LSHIFT, "s", 0},
      {SDL_SCANCODE_CAPSLOCK, "", 0},        {SDL_SCANCODE_LGUI, "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BiosKeyWord(PcKeyOf(c.code), State(c.mods)), c.word) << int(c.code) << " " << c.mods;
  }
}

TEST(KeyMap, EveryLetterAndFunctionKeyHasItsScanCode) {
  // In alphabetical order. The codes follow the rows of the PC keyboard (Q, W and E are 0x10, 0x11
  // and 0x12), so no formula on the letter could replace the table.
  const uint8_t letters[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    // SDL numbers A to Z without gaps, so adding i reaches each letter: i = 2 is C with scan code
    // 0x2E, which gives 0x2E63 plain, 0x2E43 with Shift and 0x2E00 with Alt.
    const PcKey key = PcKeyOf(SDL_Scancode(SDL_SCANCODE_A + i));
    EXPECT_EQ(key.scan, letters[i]) << char('a' + i);
    EXPECT_EQ(BiosKeyWord(key, {}), letters[i] << 8 | ('a' + i));
    EXPECT_EQ(BiosKeyWord(key, State("s")), letters[i] << 8 | ('A' + i));
    EXPECT_EQ(BiosKeyWord(key, State("a")), letters[i] << 8);  // Alt: character 0
  }
  // F1 to F10 have consecutive scan codes, 0x3B to 0x44. The run ends there: F12 is 0x86 in the
  // table above.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(BiosKeyWord(PcKeyOf(SDL_Scancode(SDL_SCANCODE_F1 + i)), {}), (0x3B + i) << 8);
}

// The window and the other front ends must give a program the same key words.
TEST(KeyMap, AgreesWithTheSharedKeyWordsOfTheOtherFrontEnds) {
  // The characters are those of the US layout. SDL scancodes name key positions, so the host's own
  // layout plays no part.
  struct Printable {
    SDL_Scancode code;
    char plain, shifted;
  } printables[] = {
      {SDL_SCANCODE_1, '1', '!'},           {SDL_SCANCODE_2, '2', '@'},
      {SDL_SCANCODE_3, '3', '#'},           {SDL_SCANCODE_4, '4', '$'},
      {SDL_SCANCODE_5, '5', '%'},           {SDL_SCANCODE_6, '6', '^'},
      {SDL_SCANCODE_7, '7', '&'},           {SDL_SCANCODE_8, '8', '*'},
      {SDL_SCANCODE_9, '9', '('},           {SDL_SCANCODE_0, '0', ')'},
      {SDL_SCANCODE_MINUS, '-', '_'},       {SDL_SCANCODE_EQUALS, '=', '+'},
      {SDL_SCANCODE_LEFTBRACKET, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}'},
      {SDL_SCANCODE_SEMICOLON, ';', ':'},   {SDL_SCANCODE_APOSTROPHE, '\'', '"'},
      {SDL_SCANCODE_GRAVE, '`', '~'},       {SDL_SCANCODE_BACKSLASH, '\\', '|'},
      {SDL_SCANCODE_COMMA, ',', '<'},       {SDL_SCANCODE_PERIOD, '.', '>'},
      {SDL_SCANCODE_SLASH, '/', '?'},       {SDL_SCANCODE_SPACE, ' ', ' '},
  };
  for (const Printable& p : printables) {
    const PcKey key = PcKeyOf(p.code);
    EXPECT_EQ(BiosKeyWord(key, {}), PrintableKeyWord(p.plain)) << p.plain;
    EXPECT_EQ(BiosKeyWord(key, State("s")), PrintableKeyWord(p.shifted)) << p.shifted;
    // Space types the same character with and without Shift, and its Alt word is not compared.
    if (p.plain != ' ') {
      EXPECT_EQ(BiosKeyWord(key, State("a")), AltKeyWord(p.plain)) << p.plain;
    }
  }
  // Ctrl turns a letter into its place in the alphabet, 0x1E01 for Ctrl-A, while Alt leaves
  // character 0. Shifted letters are left to the scan code test above.
  for (char c = 'a'; c <= 'z'; ++c) {
    const PcKey key = PcKeyOf(SDL_Scancode(SDL_SCANCODE_A + (c - 'a')));
    EXPECT_EQ(BiosKeyWord(key, {}), PrintableKeyWord(c)) << c;
    EXPECT_EQ(BiosKeyWord(key, State("c")), CtrlLetterKeyWord(c)) << c;
    EXPECT_EQ(BiosKeyWord(key, State("a")), AltLetterKeyWord(c)) << c;
  }
  // The helpers count function keys from 1, hence the - 1. A modifier moves the keys to another
  // block of scan codes: F1 is 0x3B00 plain, 0x5400 with Shift and 0x5E00 with Ctrl.
  for (int n = 1; n <= 10; ++n) {
    const PcKey key = PcKeyOf(SDL_Scancode(SDL_SCANCODE_F1 + n - 1));
    EXPECT_EQ(BiosKeyWord(key, {}), FunctionKeyWord(n));
    EXPECT_EQ(BiosKeyWord(key, State("s")), ShiftFunctionKeyWord(n));
    EXPECT_EQ(BiosKeyWord(key, State("c")), CtrlFunctionKeyWord(n));
    EXPECT_EQ(BiosKeyWord(key, State("a")), AltFunctionKeyWord(n));
  }
  // Keys looked up by name in kNamedKeys, so the spelling must match an entry there exactly. A
  // modifier is part of the name: Shift-Tab is an entry apart from Tab.
  struct Named {
    SDL_Scancode code;
    const char* mods;
    const char* name;
  } named[] = {
      {SDL_SCANCODE_ESCAPE, "", "Esc"},
      {SDL_SCANCODE_RETURN, "", "Enter"},
      {SDL_SCANCODE_TAB, "", "Tab"},
      {SDL_SCANCODE_BACKSPACE, "", "Backspace"},
      {SDL_SCANCODE_UP, "", "Up"},
      {SDL_SCANCODE_DOWN, "", "Down"},
      {SDL_SCANCODE_LEFT, "", "Left"},
      {SDL_SCANCODE_RIGHT, "", "Right"},
      {SDL_SCANCODE_HOME, "", "Home"},
      {SDL_SCANCODE_END, "", "End"},
      {SDL_SCANCODE_PAGEUP, "", "PgUp"},
      {SDL_SCANCODE_PAGEDOWN, "", "PgDn"},
      {SDL_SCANCODE_INSERT, "", "Ins"},
      {SDL_SCANCODE_DELETE, "", "Del"},
      {SDL_SCANCODE_TAB, "s", "Shift-Tab"},
      {SDL_SCANCODE_F11, "", "F11"},
      {SDL_SCANCODE_F12, "", "F12"},
      {SDL_SCANCODE_LEFT, "c", "Ctrl-Left"},
      {SDL_SCANCODE_RIGHT, "c", "Ctrl-Right"},
      {SDL_SCANCODE_HOME, "c", "Ctrl-Home"},
      {SDL_SCANCODE_END, "c", "Ctrl-End"},
      {SDL_SCANCODE_RETURN, "c", "Ctrl-Enter"},
  };
  for (const Named& n : named) {
    const auto shared = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                     [&](const NamedKey& k) { return k.name == n.name; });
    // Ends the test on an unknown name, because the next line reads through the iterator and end()
    // can't be read.
    ASSERT_NE(shared, kNamedKeys.end()) << n.name;
    EXPECT_EQ(BiosKeyWord(PcKeyOf(n.code), State(n.mods)), shared->word) << n.name;
  }
}

TEST(KeyMap, ShiftFlagsAndCtrlBreak) {
  ShiftState s = State("ca");
  s.rightShift = s.shift = true;
  s.numLock = s.insert = true;
  // Right Shift 0x01, Ctrl 0x04, Alt 0x08, Num Lock 0x20 and Insert 0x80. The general shift field
  // is set as well but adds no bit of its own; 0x02, the left Shift, stays clear.
  EXPECT_EQ(ShiftFlagsByte(s), 0x01 | 0x04 | 0x08 | 0x20 | 0x80);
  EXPECT_EQ(ShiftFlagsByte(State("C")), 0x40);
  // Pause and Scroll Lock both count as Break, but only with Ctrl held.
  EXPECT_TRUE(IsCtrlBreak(SDL_SCANCODE_PAUSE, State("c")));
  EXPECT_TRUE(IsCtrlBreak(SDL_SCANCODE_SCROLLLOCK, State("c")));
  EXPECT_FALSE(IsCtrlBreak(SDL_SCANCODE_PAUSE, State("")));
  EXPECT_FALSE(IsCtrlBreak(SDL_SCANCODE_C, State("c")));  // Ctrl-C is an ordinary key word
}

TEST(KeyMap, AltWithKeypadDigitsTypesACharacterCode) {
  AltKeypadEntry entry;
  // Each digit moves the earlier ones up a decimal place: 1, 13, 130. Finish returns the code and
  // clears the entry, which is why a second call gives 0.
  for (SDL_Scancode code : {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0})
    entry.Digit(KeypadDigit(PcKeyOf(code)));
  EXPECT_EQ(entry.Finish(), 130);  // scan code 0, character 130 (an e with acute)
  EXPECT_EQ(entry.Finish(), 0);    // Alt alone types nothing
  // Three digits can pass 255; the code is kept to one byte, so 300 comes out as 44.
  for (int d : {3, 0, 0}) entry.Digit(d);
  EXPECT_EQ(entry.Finish(), 300 % 256);
  EXPECT_EQ(KeypadDigit(PcKeyOf(SDL_SCANCODE_HOME)), -1);  // the grey keys are not digits
  EXPECT_EQ(KeypadDigit(PcKeyOf(SDL_SCANCODE_KP_7)), 7);
  EXPECT_EQ(KeypadDigit(PcKeyOf(SDL_SCANCODE_KP_MINUS)), -1);
}

// Due both asks and consumes: once it has returned the key, the schedule moves on, and a call one
// microsecond later returns nothing. Times are microseconds given by the caller, and the first
// repeat comes 500,000 after the press.
TEST(Typematic, RepeatsAfterTheDelayAtTheRateInEmulatedTime) {
  const PcKey a = PcKeyOf(SDL_SCANCODE_A), b = PcKeyOf(SDL_SCANCODE_B);
  Typematic t;
  t.Press(a, 1'000'000);
  EXPECT_FALSE(t.Due(1'499'999));
  EXPECT_EQ(t.Due(1'500'000), a);
  EXPECT_FALSE(t.Due(1'500'001));
  EXPECT_EQ(t.NextUs(), 1'500'000 + Typematic::kPeriodUs);
  EXPECT_EQ(t.Due(1'500'000 + Typematic::kPeriodUs), a);
  // After a gap only one repeat, and the schedule stays on the rate's grid.
  EXPECT_EQ(t.Due(1'500'000 + 10 * Typematic::kPeriodUs + 5), a);
  // Nine repeats, at 2 to 10 periods, had fallen due and one was given. The next is at 11 periods
  // exactly; the 5 microseconds of lateness are not carried over.
  EXPECT_FALSE(t.Due(1'500'000 + 10 * Typematic::kPeriodUs + 6));
  EXPECT_EQ(t.NextUs(), 1'500'000 + 11 * Typematic::kPeriodUs);
  // A second key takes over; releasing the first then changes nothing.
  t.Press(b, 3'000'000);
  // A release counts only for the key now repeating. The delay of b runs from its own press,
  // 3,000,000 + 500,000.
  t.Release(a);
  EXPECT_EQ(t.Due(3'500'000), b);
  t.Release(b);
  EXPECT_FALSE(t.Due(9'000'000));
  // With no key held the next time is UINT64_MAX, not a leftover of the old schedule.
  EXPECT_EQ(t.NextUs(), UINT64_MAX);
}

}  // namespace
}  // namespace frontends
