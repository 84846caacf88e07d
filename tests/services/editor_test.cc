// The field editor and the yes/no prompt driven by scripted keys.
#include <cstddef>
#include <vector>

#include "fixture.h"

namespace doralu::testing {
namespace {

// Key words: scan code high, character low.
constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kBackspace = 0x0E08;
constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700, kEnd = 0x4F00, kDel = 0x5300, kIns = 0x5200;
constexpr uint16_t kF3 = 0x3D00, kF10 = 0x4400, kAltC = 0x2E00, kAltR = 0x1300;
// Gives all characters the same scan code, so Key('7') is 1037h. The editor therefore has to
// recognise typed characters by the low byte.
constexpr uint16_t Key(char c) {
  return static_cast<uint16_t>(0x1000 | static_cast<uint8_t>(c));
}

// The field's length is also its width on the screen, and the result has the same length. The
// value used is the position of the last character that is not blank: "acd " gives 3, "   57"
// gives 5 because leading blanks count, and a blank field gives 0.
struct EditCase {
  const char* name;
  std::string field;
  int numeric, upper;
  std::vector<uint16_t> keys;
  std::string result;
  int used, exit;
};

TEST(EditField, KeysEditTheCellsAndTheEndingKeyCopiesThemBack) {
  // Function keys end the edit with 10 plus their number: F3 gives 13 and F10 gives 20. With
  // insert on, the cells move right and the last one drops out, so '9' before "123" leaves "912".
  // Without it the cursor stays on the last column, where 'w' replaces the 'z' just typed.
  const EditCase cases[] = {
      {"numeric ignores letters; End on a full field stays on the last column",
       "   50",
       1,
       0,
       {Key('A'), kEnd, Key('7'), kEnter},
       "   57",
       5,
       kExitEnter},
      {"Alt-C then Esc copies the blanks back", "12345", 0, 0, {kAltC, kEsc}, "     ", 0, kExitEsc},
      {"insert at the first column", "123", 0, 0, {kIns, Key('9'), kEnter}, "912", 3, kExitEnter},
      {"Right, Backspace", "123", 0, 0, {kRight, kBackspace, kF3}, "23 ", 2, 13},
      {"Backspace at the first column does nothing",
       "123",
       0,
       0,
       {kBackspace, kTab},
       "123",
       3,
       kExitTab},
      {"typing overwrites and stops at the last column",
       "abc",
       0,
       0,
       {Key('x'), Key('y'), Key('z'), Key('w'), kUp},
       "xyw",
       3,
       kExitUp},
      {"upper case", "ab  ", 0, 1, {kEnd, Key('q'), kDown}, "ABQ ", 3, kExitDown},
      {"Del pulls the rest left", "abcd", 0, 0, {kRight, kDel, kF10}, "acd ", 3, 20},
      {"Home and Left",
       "abcd",
       0,
       0,
       {kEnd, kLeft, Key('Z'), kHome, Key('Y'), kEnter},
       "YbZd",
       4,
       kExitEnter},
      {"End on a blank field goes to the first column",
       "    ",
       0,
       0,
       {kEnd, Key('k'), kEnter},
       "k   ",
       1,
       kExitEnter},
      {"End stops right after the last character",
       "ab  ",
       0,
       0,
       {kEnd, Key('c'), kEnter},
       "abc ",
       3,
       kExitEnter},
      {"Alt-R brings back the start", "abc", 0, 0, {Key('x'), kAltR, kEnter}, "abc", 3, kExitEnter},
      {"grey Right", "abc", 0, 0, {0x4DE0, Key('x'), kEnter}, "axc", 3, kExitEnter},
      {"insert loses the last cell",
       "abc",
       0,
       0,
       {kIns, kRight, Key('-'), kEnter},
       "a-b",
       3,
       kExitEnter},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lab lab;
    // The keys are queued before the call, which runs until it meets an ending key.
    lab.host.Keys(c.keys);
    std::string field = c.field;
    int used = -1, exit = -1;
    // 1Fh is the colour the field is left in and 70h the one used while editing; the field starts
    // at row 10, column 20.
    lab.lib.EditField(field, used, exit, c.numeric, c.upper, 0x1F, 0x70, 10, 20);
    EXPECT_EQ(field, c.result);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(exit, c.exit);
    for (size_t i = 0; i < c.result.size(); ++i)
      expectCell(lab.Page(), 10, 20 + static_cast<int>(i), c.result[i], 0x1F);
  }
}

TEST(EditField, EditsInTheEditingColourAndHidesTheCursorAtTheEnd) {
  Lab lab;
  std::vector<uint16_t> seenAttrs;
  // Looks at the screen each time the machine idles, then lets ScriptedHost go on with the script.
  // Looking first matters: it records the state in which the editor was waiting, before the next
  // key can change it.
  struct PeekHost : ScriptedHost {
    Lab* lab;
    std::vector<uint16_t>* attrs;
    bool* cursorShown;
    void Idle(pc::Machine& m, const pc::IdleRequest& r) override {
      attrs->push_back(lab->CellAt(3, 5).attr);
      pc::TextScreen s;
      // The snapshot counts from 0, so row 2 and column 5 mean row 3, column 6, the field's second
      // cell. The flag is overwritten at each idle call, so what remains is the state at the last
      // one.
      m.Snapshot(s);
      *cursorShown = s.cursorVisible && s.cursorRow == 2 && s.cursorColumn == 5;
      ScriptedHost::Idle(m, r);
    }
  } host;
  // Lab sets this for its own host only, so a replacement host needs it set again.
  host.deliverOnPoll = true;
  bool cursorShown = false;
  host.lab = &lab;
  host.attrs = &seenAttrs;
  host.cursorShown = &cursorShown;
  host.Keys({kRight, kEnter});
  lab.machine.SetHost(&host);
  std::string field = "ab";
  int used, exit;
  lab.lib.EditField(field, used, exit, 0, 0, 0x0F, 0x4E, 3, 5);
  // Makes sure the host was called at all before the first entry is read.
  ASSERT_FALSE(seenAttrs.empty());
  EXPECT_EQ(seenAttrs[0], 0x4E);
  EXPECT_TRUE(cursorShown);  // on the second cell while waiting for Enter
  expectCell(lab.Page(), 3, 5, 'a', 0x0F);
  pc::TextScreen s;
  lab.machine.Snapshot(s);
  EXPECT_FALSE(s.cursorVisible);
}

TEST(EditField, AnEmptyFieldEndsAtOnce) {
  Lab lab;
  std::string field;
  // Both outputs start at 9 to show that they are really set. No keys are queued, so the editor
  // has to return without waiting for one.
  int used = 9, exit = 9;
  lab.lib.EditField(field, used, exit, 0, 0, 0x07, 0x70, 1, 1);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(exit, kExitEnter);
}

TEST(AskYesNo, TakesYOrNAndReportsTheEndingKey) {
  // 'y' and 'n' end the prompt by themselves and report the same code as Enter. The other ending
  // keys keep the default and report their own code. The grey Down key has E0h in its low byte
  // instead of 0 and must count as Down, not as a character.
  struct Case {
    const char* name;
    std::string answer;
    std::vector<uint16_t> keys;
    char result;
    int exit;
  } cases[] = {
      {"n answers N", "Y", {Key('n')}, 'N', kExitEnter},
      {"Enter keeps the default", "Y", {kEnter}, 'Y', kExitEnter},
      {"Esc keeps the default", "Y", {kEsc}, 'Y', kExitEsc},
      {"other keys are ignored", "N", {Key('q'), kLeft, Key('y')}, 'Y', kExitEnter},
      {"Tab", "N", {kTab}, 'N', kExitTab},
      {"Up", "N", {kUp}, 'N', kExitUp},
      {"Down", "N", {kDown}, 'N', kExitDown},
      {"F3", "N", {kF3}, 'N', 13},
      {"grey Down", "N", {0x50E0}, 'N', kExitDown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lab lab;
    lab.host.Keys(c.keys);
    std::string answer = c.answer;
    int exit = -1;
    // The question's six characters fill columns 30 to 35, trailing blank included, so the answer
    // stands at column 36.
    lab.lib.AskYesNo(answer, "Play? ", exit, 0x1E, 0x70, 12, 30);
    EXPECT_EQ(answer[0], c.result);
    EXPECT_EQ(exit, c.exit);
    expectCell(lab.Page(), 12, 30, 'P', 0x1E);
    expectCell(lab.Page(), 12, 35, ' ', 0x1E);
    expectCell(lab.Page(), 12, 36, c.result, 0x1E);  // written again in the question colour
  }
}

TEST(AskYesNo, ShowsTheDefaultInTheAnswerColourWhileWaiting) {
  Lab lab;
  // Keeps the answer cell as it was at the latest idle call, before the key is handed over. After
  // the call the cell is back in the question colour, so the answer colour can be seen only from
  // here.
  struct PeekHost : ScriptedHost {
    Lab* lab;
    pc::Cell seen;
    void Idle(pc::Machine& m, const pc::IdleRequest& r) override {
      seen = lab->CellAt(2, 6);
      ScriptedHost::Idle(m, r);
    }
  } host;
  host.deliverOnPoll = true;
  host.lab = &lab;
  host.Keys({kEnter});
  lab.machine.SetHost(&host);
  std::string answer = "N";
  int exit;
  // "Ok? " takes columns 2 to 5, which puts the answer at column 6, the cell the host watches.
  lab.lib.AskYesNo(answer, "Ok? ", exit, 0x07, 0x70, 2, 2);
  EXPECT_EQ(host.seen.ch, 'N');
  EXPECT_EQ(host.seen.attr, 0x70);
}

}  // namespace
}  // namespace doralu::testing
