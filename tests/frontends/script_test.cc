/*
 * Feeds action texts to ParseActions and compares the resulting list with actions built by the
 * small helpers below. The parser returns no value on success and a message on failure, and one
 * text may yield several actions or none. Plain keys are checked against written-out key words,
 * modified keys against what the terminal's decoder makes of the same key, so that scripts and
 * terminal agree. The last test covers refusals, after which the action list has to be empty.
 */
#include "frontends/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/key_decoder.h"

namespace frontends {
namespace {

using Kind = Action::Kind;

// Leaves the kind at its default, so these comparisons hold only while a default Action is a key
// action.
Action Key(uint16_t word) {
  Action a;
  a.keyWord = word;
  return a;
}

// Fields not set by a helper stay at their defaults, so comparing whole actions also catches an
// argument set by mistake.
Action Of(Kind kind) {
  Action a;
  a.kind = kind;
  return a;
}

Action Mouse(int row, int column, uint8_t buttons) {
  Action a = Of(Kind::Mouse);
  a.row = row;
  a.column = column;
  a.buttons = buttons;
  return a;
}

Action Wait(uint64_t us) {
  Action a = Of(Kind::Wait);
  a.waitUs = us;
  return a;
}

Action ToFile(Kind kind, std::string file) {
  Action a = Of(kind);
  a.file = std::move(file);
  return a;
}

TEST(ParseActions, KeysGiveThePcKeyboardsKeyWords) {
  struct Case {
    std::string text;
    uint16_t word;
  };
  // The high byte is the key's scan code and the low byte its character: y is 0x15 with 0x79. Keys
  // without a character, such as Up at 0x4800, have a zero low byte. Names ignore case, but a
  // single character keeps it, so N gives 0x4E as its low byte.
  const Case cases[] = {
      {"Esc", 0x011B},   {"Enter", 0x1C0D},      {"Tab", 0x0F09},   {"Backspace", 0x0E08},
      {"Space", 0x3920}, {"Up", 0x4800},         {"Down", 0x5000},  {"Left", 0x4B00},
      {"Right", 0x4D00}, {"Home", 0x4700},       {"End", 0x4F00},   {"PgUp", 0x4900},
      {"PgDn", 0x5100},  {"Ins", 0x5200},        {"Del", 0x5300},   {"F1", 0x3B00},
      {"F2", 0x3C00},    {"F10", 0x4400},        {"Alt-A", 0x1E00}, {"Alt-Z", 0x2C00},
      {"Alt-s", 0x1F00}, {"Ctrl-Break", 0x0000}, {"y", 0x1579},     {"N", 0x314E},
      {"5", 0x0635},     {"-", 0x0C2D},          {"0", 0x0B30},     {"/", 0x352F},
      {"?", 0x353F},     {"~", 0x297E},          {"esc", 0x011B},
  };
  for (const Case& c : cases) {
    std::vector<Action> actions;
    ASSERT_EQ(ParseActions(std::vector<std::string>{c.text}, actions), std::nullopt) << c.text;
    ASSERT_EQ(actions.size(), 1u) << c.text;
    EXPECT_EQ(actions[0], Key(c.word)) << c.text;
  }
}

// The key names of the terminal's keys: every key it decodes can be given to a script by name.
TEST(ParseActions, ModifiedKeysGiveTheWordsTheTerminalGivesThem) {
  struct Case {
    std::string text;
    std::string sequence;  // what xterm sends for the key
  };
  // Some sequences are split into two literals because a hexadecimal escape takes in every hex
  // digit that follows, so the 1 in Alt-1 would become part of the escape.
  const Case cases[] = {
      {"Shift-F1", "\x1b[1;2P"},
      {"Ctrl-F1", "\x1b[1;5P"},
      {"Alt-F1", "\x1b[1;3P"},
      {"Shift-F5", "\x1b[15;2~"},
      {"Ctrl-F10", "\x1b[21;5~"},
      {"Alt-F10", "\x1b[21;3~"},
      {"F11", "\x1b[23~"},
      {"Shift-F12", "\x1b[24;2~"},
      {"Ctrl-Up", "\x1b[1;5A"},
      {"Alt-Down", "\x1b[1;3B"},
      {"Ctrl-PgUp", "\x1b[5;5~"},
      {"Alt-Del", "\x1b[3;3~"},
      {"Shift-Tab", "\x1b[Z"},
      {"Alt-1",
       "\x1b"
       "1"},
      {"Alt-0",
       "\x1b"
       "0"},
      {"Alt-5",
       "\x1b"
       "5"},
      {"Alt-q", "\x1bq"},
      {"Ctrl-A", "\x01"},
      {"ctrl-z", "\x1a"},
      {"Alt-Enter", "\x1b\r"},
      {"Alt-Backspace", "\x1b\x7f"},
  };
  for (const Case& c : cases) {
    std::vector<Action> actions;
    ASSERT_EQ(ParseActions(std::vector<std::string>{c.text}, actions), std::nullopt) << c.text;
    // No key word is written down here: the decoder supplies the expected one. Its event has to be
    // a key before the word in it means anything.
    const Decoded decoded = DecodeInput(c.sequence, true);
    ASSERT_EQ(decoded.event.kind, TerminalEvent::Kind::Key) << c.text;
    EXPECT_EQ(actions.at(0), Key(decoded.event.keyWord)) << c.text;
  }
}

TEST(ParseActions, TextTypesEachCharacterAndOtherActionsCarryTheirArguments) {
  std::vector<Action> actions;
  // Nine texts make eleven actions: the first types four characters, the empty one types nothing,
  // and each of the others gives one. Row 25, column 80 and buttons 3 are the highest values
  // accepted, as the refusals below show for column 81 and buttons 4. The wait is given in seconds
  // and stored in microseconds, so 1.5 becomes 1500000.
  const std::vector<std::string> texts = {"text:Hi 2", "text:",  "mouse:25,80,3",
                                          "wait:1.5",  "screen", "dump:a.bin",
                                          "tones",     "time",   "png:p.png"};
  ASSERT_EQ(ParseActions(texts, actions), std::nullopt);
  const std::vector<Action> expected = {
      Key(0x2348),
      Key(0x1769),
      Key(0x3920),
      Key(0x0332),
      Mouse(25, 80, 3),
      Wait(1500000),
      Of(Kind::Screen),
      ToFile(Kind::Dump, "a.bin"),
      Of(Kind::Tones),
      Of(Kind::Time),
      ToFile(Kind::Png, "p.png"),
  };
  EXPECT_EQ(actions, expected);
}

TEST(ParseActions, RejectsBadActionsNamingThem) {
  // Several of these sit next to something valid: y is a key but yes is not, F1 is but F01 is not,
  // and Ctrl-A is but Shift-A and Ctrl-1 are not.
  const char* bad[] = {"Escape",      "F0",           "F11x",        "F01",
                       "Alt-!",       "yes",          "mouse:0,1,0", "mouse:1,81,0",
                       "mouse:1,1,4", "mouse:1,1",    "mouse:a,b,c", "wait:",
                       "wait:-1",     "wait:soon",    "dump:",       "text:caf\xc3\xa9",
                       "\t",          "Shift-A",      "Ctrl-1",      "Alt-F13",
                       "Shift-",      "Ctrl-Shift-F1"};
  for (const char* text : bad) {
    std::vector<Action> actions;
    // The valid Esc in front would leave one action behind if the parser handed over what it had
    // read before the error.
    const auto error = ParseActions(std::vector<std::string>{"Esc", text}, actions);
    ASSERT_TRUE(error.has_value()) << text;
    // A control character is named visibly, as \xHH.
    const std::string named = std::string(text) == "\t" ? "\\x09" : text;
    // Looking for the quotes as well makes sure the message names the whole action and not just a
    // part of it.
    EXPECT_NE(error->find("'" + named + "'"), std::string::npos) << *error;
    EXPECT_TRUE(actions.empty());
  }
}

}  // namespace
}  // namespace frontends
