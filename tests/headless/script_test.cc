#include "frontends/headless/script.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/actions.h"
#include "frontends/terminal/key_decoder.h"
#include "support/frontend_temp_dir.h"

namespace frontends {
namespace {

using Kind = Action::Kind;

Action Key(uint16_t word) {
  Action a;
  a.keyWord = word;
  return a;
}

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
    const Decoded decoded = DecodeInput(c.sequence, true);
    ASSERT_EQ(decoded.event.kind, TerminalEvent::Kind::Key) << c.text;
    EXPECT_EQ(actions.at(0), Key(decoded.event.keyWord)) << c.text;
  }
}

TEST(ParseActions, TextTypesEachCharacterAndOtherActionsCarryTheirArguments) {
  std::vector<Action> actions;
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

// Every row of the action table (which --help and the man page list) is an action the parser
// takes: an example of each form parses to its kind.
TEST(ParseActions, EveryRowOfTheActionTableParses) {
  struct Example {
    std::string_view word, argument, text;
    Kind kind;
  };
  const Example examples[] = {
      {"text:", "STRING", "text:a", Kind::Key},
      {"mouse:", "ROW,COL,BUTTONS", "mouse:1,1,0", Kind::Mouse},
      {"wait:", "SECONDS", "wait:2", Kind::Wait},
      {"screen", "", "screen", Kind::Screen},
      {"dump:", "FILE", "dump:d", Kind::Dump},
      {"tones", "", "tones", Kind::Tones},
      {"time", "", "time", Kind::Time},
      {"png:", "FILE", "png:p", Kind::Png},
      {"png:", "ROW,COL,ROWS,COLS,SIZE:FILE", "png:3,12,4,6,32:i", Kind::Png},
      {"gif:", "FILE", "gif:g", Kind::Gif},
  };
  ASSERT_EQ(ActionTable().size(), std::size(examples));
  for (size_t i = 0; i < std::size(examples); ++i) {
    const ActionRow& row = ActionTable()[i];
    const Example& e = examples[i];
    EXPECT_EQ(row.word, e.word);
    EXPECT_EQ(row.argument, e.argument) << e.word;
    std::vector<Action> actions;
    ASSERT_EQ(ParseActions(std::vector<std::string>{std::string(e.text)}, actions), std::nullopt);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, e.kind) << e.text;
  }
}

TEST(ParseActions, RejectsBadActionsNamingThem) {
  const char* bad[] = {"Escape",      "F0",           "F11x",        "F01",
                       "Alt-!",       "yes",          "mouse:0,1,0", "mouse:1,81,0",
                       "mouse:1,1,4", "mouse:1,1",    "mouse:a,b,c", "wait:",
                       "wait:-1",     "wait:soon",    "dump:",       "text:caf\xc3\xa9",
                       "\t",          "Shift-A",      "Ctrl-1",      "Alt-F13",
                       "Shift-",      "Ctrl-Shift-F1"};
  for (const char* text : bad) {
    std::vector<Action> actions;
    const auto error = ParseActions(std::vector<std::string>{"Esc", text}, actions);
    ASSERT_TRUE(error.has_value()) << text;
    // A control character is named visibly, as \xHH.
    const std::string named = std::string(text) == "\t" ? "\\x09" : text;
    EXPECT_NE(error->find("'" + named + "'"), std::string::npos) << *error;
    EXPECT_TRUE(actions.empty());
  }
}

// Every action of a script, as ScriptReader gives them, and its error.
std::vector<Action> ReadAll(const std::string& text, std::optional<std::string>* error = nullptr) {
  std::istringstream in(text);
  ScriptReader reader(in, "s.txt");
  std::vector<Action> actions;
  for (Action a; reader.Next(a);) actions.push_back(a);
  if (error) *error = reader.error();
  return actions;
}

TEST(ScriptReader, ReadsActionsByLineWithCommentsBlanksAndLineEnds) {
  const std::string script =
      "# a whole-line comment\n"
      "wait:40  screen\tEsc   # the rest of the line is a comment\n"
      "\n"
      "   \r\n"
      "text:a#b mouse:2,3,1\r\n"  // a # inside a word is part of it
      "  #indented comment\n"
      "tones";  // no line end at the end of the file
  std::optional<std::string> error;
  const std::vector<Action> got = ReadAll(script, &error);
  EXPECT_EQ(error, std::nullopt);
  const std::vector<Action> expected = {
      Wait(40000000), Of(Kind::Screen), Key(0x011B),    Key(0x1E61),
      Key(0x0423),    Key(0x3062),      Mouse(2, 3, 1), Of(Kind::Tones),
  };
  EXPECT_EQ(got, expected);
}

TEST(ScriptReader, ABadActionNamesItsLineAndEndsTheActionsThere) {
  std::optional<std::string> error;
  const std::vector<Action> got = ReadAll("Esc\n\n# x\nEnter mouse:0,1,0 Tab\nEsc\n", &error);
  EXPECT_EQ(got, std::vector<Action>{Key(0x011B)});  // nothing of the bad line, nor after it
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->rfind("s.txt line 4: bad action 'mouse:0,1,0'", 0), 0u) << *error;
}

// A line is read no further than its cap, so a file without line ends (an image given by
// mistake, /dev/zero) costs no more than that much memory: the longest line is fine, one more
// character is refused naming the line.
TEST(ScriptReader, ALineLongerThanTheCapIsRefusedWithoutReadingItAll) {
  const std::string longest = "Esc #" + std::string(kLongestScriptLine - 5, 'x');
  std::optional<std::string> error;
  EXPECT_EQ(ReadAll(longest + "\nEnter\n", &error),
            (std::vector<Action>{Key(0x011B), Key(0x1C0D)}));
  EXPECT_EQ(error, std::nullopt);

  std::istringstream in("Esc\n" + longest + "x" + std::string(1 << 20, 'x'));
  ScriptReader reader(in, "s.txt");
  Action a;
  EXPECT_TRUE(reader.Next(a));
  EXPECT_FALSE(reader.Next(a));
  EXPECT_EQ(reader.error(), "s.txt line 2 too long (more than 4096 characters)");
  EXPECT_LE(static_cast<size_t>(in.tellg()), 4 + kLongestScriptLine + 1) << "read no further";
}

// Only a script that draws pictures needs the window's program (and SDL2) to run it; one that can
// be read only once may draw them anywhere.
// The script is read as its actions are reached: after each action, no more than its own line
// has been read, so a script of any length costs one line of memory.
TEST(ActionStream, GivesTheGivenActionsThenReadsTheScriptOnlyAsFarAsNeeded) {
  std::string script;
  for (int i = 0; i < 1000; ++i) script += "Enter Tab   # line " + std::to_string(i) + "\n";
  std::istringstream in(script);
  ScriptReader reader(in, "s.txt");
  ActionStream stream({Key(0x011B)}, &reader);
  ASSERT_NE(stream.Peek(), nullptr);
  EXPECT_EQ(*stream.Peek(), Key(0x011B));
  EXPECT_EQ(in.tellg(), 0) << "the given actions come first, without reading the script";
  stream.Take();
  std::vector<std::streamoff> lineEnds;  // one past each line
  for (size_t at = 0; (at = script.find('\n', at)) != std::string::npos; ++at) {
    lineEnds.push_back(static_cast<std::streamoff>(at + 1));
  }
  for (int i = 0; i < 2000; ++i) {
    const Action* next = stream.Peek();
    ASSERT_NE(next, nullptr) << i;
    EXPECT_EQ(*next, Key(i % 2 == 0 ? 0x1C0D : 0x0F09)) << i;
    EXPECT_LE(static_cast<std::streamoff>(in.tellg()), lineEnds[static_cast<size_t>(i / 2)]) << i;
    stream.Take();
  }
  EXPECT_EQ(stream.Peek(), nullptr);
  EXPECT_EQ(stream.taken(), 2001u);
  EXPECT_EQ(stream.error(), std::nullopt);
}

}  // namespace
}  // namespace frontends
