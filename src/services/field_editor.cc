// The one-line field editor and the yes/no prompt. While a field is edited its screen cells
// hold the text; the caller's string is updated only when an ending key is pressed.
#include <algorithm>
#include <cstddef>

#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

namespace {

using SA = ServiceAccess;

// Bit 5 of the start line, the high byte, makes video BIOS function 01h hide the cursor. An edit
// or a prompt that has run to its end leaves this shape set, so a caller that needs a visible
// cursor must set one again.
constexpr uint16_t kHiddenCursor = 0x2000;

// Keyboard BIOS function 00h: character code in AL, scan code in AH.
pc::Regs ReadKeyWord(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x0000;
  m.Interrupt(0x16, r);
  return r;
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

// Tests one character without its neighbours, so "1-2E" gets through although it is no number. A
// blank is refused as well.
bool NumericCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'E' || c == 'e';
}

}  // namespace

// The length of the field fixes the number of cells and stays the same. Esc copies the cells back
// just as Enter does, so a caller that wants to drop an edit must keep its own copy and look at
// exitKeyCode.
void ServiceLibrary::EditField(std::string& field, int& usedLength, int& exitKeyCode,
                               int numericFlag, int upperCaseFlag, int exitAttr, int editAttr,
                               int row, int column) {
  pc::Machine& m = machine_;
  const int width = static_cast<int>(field.size());
  usedLength = 0;
  exitKeyCode = kExitEnter;
  if (width == 0) return;  // a field of no cells: nothing to edit

  const bool mono = SA::CrtIsMonochrome(m);
  // Colour adapters edit on the active page, a monochrome one on its only page.
  ScreenTarget t = SA::BiosGeometry(m, !mono);
  // The cursor has to go to the page whose cells are edited, or it would blink on another one.
  const int page = mono ? 0 : SA::VideoMode(m).bh();
  const bool upper = upperCaseFlag == 1;
  auto address = [&](int i) { return t.CellAddress(row, column + i); };
  auto charAt = [&](int i) { return static_cast<char>(SA::GetWord(m, t, address(i)) & 0xFF); };
  // Takes character and attribute together, so a shifted character carries its colour along.
  auto cellAt = [&](int i) { return SA::GetWord(m, t, address(i)); };
  auto putChar = [&](int i, char c, int attr) {
    SA::PutCell(m, t, address(i), static_cast<uint8_t>(c), attr);
  };
  // The string keeps its old content during the edit, so this fills the cells at the start and
  // also restores them for Alt+R.
  auto writeFromString = [&] {
    for (int i = 0; i < width; ++i) {
      char c = field[static_cast<size_t>(i)];
      putChar(i, upper ? Upper(c) : c, editAttr);
    }
  };
  // Runs left to right so that a cell is read before it is overwritten. With "ABCD" and cursor 1
  // the result is "ACD ".
  auto deleteAt = [&](int cursor) {
    for (int i = cursor; i < width - 1; ++i) SA::PutWord(m, t, address(i), cellAt(i + 1));
    putChar(width - 1, ' ', KEEP_ATTRIBUTES);
  };

  writeFromString();
  bool insert = false;
  auto applyShape = [&] {
    // High byte first scan line, low byte last: a two-line underline for overwriting, a full block
    // for inserting. Monochrome cells are 14 lines high, hence the larger numbers.
    uint16_t shape = insert ? (mono ? 0x000D : 0x0007) : (mono ? 0x0C0D : 0x0607);
    SA::SetCursorShape(m, shape);
  };
  applyShape();

  int cursor = 0;
  bool done = false;
  while (!done) {
    SA::SetCursorPosition(m, page, row, column + cursor);
    pc::Regs key = ReadKeyWord(m);
    const uint8_t ch = key.al();
    const uint8_t scan = key.ah();
    if (ch == 0x0D) {
      exitKeyCode = kExitEnter, done = true;
    } else if (ch == 0x1B) {
      exitKeyCode = kExitEsc, done = true;
    } else if (ch == 0x09) {
      exitKeyCode = kExitTab, done = true;
    } else if (ch == 0x08) {
      // Steps left first and then deletes there; in the first cell Backspace does nothing.
      if (cursor > 0) deleteAt(--cursor);
    } else if (ch == 0x00 || (ch == 0xE0 && scan != 0)) {
      // An extended key has character code 0, or E0h with a scan code. E0h with scan code 0 is an
      // ordinary typed character and goes to the last branch.
      if (scan == kScanUp) {
        exitKeyCode = kExitUp, done = true;
      } else if (scan == kScanDown) {
        exitKeyCode = kExitDown, done = true;
      } else if (scan >= kScanF1 && scan <= kScanF10) {
        // The BIOS scan codes 3Bh to 44h become 11 for F1 up to 20 for F10.
        exitKeyCode = scan - 0x30, done = true;
      } else if (scan == kScanLeft) {
        cursor = std::max(cursor - 1, 0);
      } else if (scan == kScanRight) {
        cursor = std::min(cursor + 1, width - 1);
      } else if (scan == kScanHome) {
        cursor = 0;
      } else if (scan == kScanEnd) {
        // Starts at -1 so that End in a blank field goes to cell 0. "AB CD" in ten cells gives 4,
        // so the cursor lands on 5; a full field stops at its last cell.
        int lastUsed = -1;
        for (int i = 0; i < width; ++i)
          if (charAt(i) != ' ') lastUsed = i;
        cursor = std::min(lastUsed + 1, width - 1);
      } else if (scan == kScanDel) {
        deleteAt(cursor);
      } else if (scan == kScanIns) {
        insert = !insert;
        applyShape();
      } else if (scan == kScanAltC && ch == 0) {
        for (int i = 0; i < width; ++i) putChar(i, ' ', editAttr);
        cursor = 0;
      } else if (scan == kScanAltR && ch == 0) {
        writeFromString();
      }
    } else {
      char c = static_cast<char>(ch);
      // Filters typed characters alone; what the string held at the start is not checked.
      if (numericFlag == 1 && !NumericCharacter(c)) continue;
      // Runs right to left, since the other direction would copy one character over all the rest.
      // Typing X at cursor 1 turns "ABCD" into "AXBC": the last character drops out.
      if (insert)
        for (int i = width - 1; i > cursor; --i) SA::PutWord(m, t, address(i), cellAt(i - 1));
      putChar(cursor, upper ? Upper(c) : c, KEEP_ATTRIBUTES);
      // In the last cell the cursor stays, so further typing replaces that cell.
      if (cursor < width - 1) ++cursor;
    }
  }

  for (int i = 0; i < width; ++i) {
    // Blanks inside the text count towards the used length: "AB C" followed by blanks gives 4, and
    // an all-blank field leaves 0.
    field[static_cast<size_t>(i)] = charAt(i);
    if (field[static_cast<size_t>(i)] != ' ') usedLength = i + 1;
    SA::PutAttr(m, t, address(i), exitAttr);
  }
  SA::SetCursorShape(m, kHiddenCursor);
}

// Enter accepts the answer passed in. Esc, Tab, the vertical arrows and the function keys also
// leave it unchanged and differ just in exitKeyCode.
void ServiceLibrary::AskYesNo(std::string& answer, std::string_view question, int& exitKeyCode,
                              int questionAttr, int answerAttr, int row, int column) {
  pc::Machine& m = machine_;
  if (answer.empty()) answer.push_back(' ');  // the prompt needs a cell to show the answer in
  pc::Regs mode = SA::VideoMode(m);
  const int page = mode.bh();
  // Video BIOS 02h and 09h: one character with its attribute at a position of the active page.
  auto show = [&](int col, char c, int attr) {
    // Function 09h draws at the cursor without moving it, so the position must be set for each
    // character.
    SA::SetCursorPosition(m, page, row, col);
    pc::Regs r;
    r.ax = static_cast<uint16_t>(0x0900 | static_cast<uint8_t>(c));
    r.setBh(static_cast<uint8_t>(page));
    r.setBl(static_cast<uint8_t>(attr));
    r.cx = 1;
    m.Interrupt(0x10, r);
  };
  for (size_t i = 0; i < question.size(); ++i)
    show(column + static_cast<int>(i), question[i], questionAttr);
  const int answerColumn = column + static_cast<int>(question.size());
  SA::SetCursorShape(m, mode.al() == 7 ? 0x0C0D : 0x0607);
  show(answerColumn, answer[0], answerAttr);
  SA::SetCursorPosition(m, page, row, answerColumn);

  exitKeyCode = kExitEnter;
  for (bool done = false; !done;) {
    pc::Regs key = ReadKeyWord(m);
    // A grey cursor key may come with E0h in place of the 0 of an extended key.
    const bool extended = key.al() == 0 || (key.al() == 0xE0 && key.ah() != 0);
    const uint8_t c = extended ? 0 : key.al() & 0x5F;
    // Taken as an ending key until the last branch withdraws it, which makes an unknown key wait
    // for another.
    done = true;
    if (c == 'Y' || c == 'N') {
      answer[0] = static_cast<char>(c);
      exitKeyCode = kExitEnter;
    } else if (c == 0x1B) {
      exitKeyCode = kExitEsc;
    } else if (c == 0x09) {
      exitKeyCode = kExitTab;
    } else if (c == 0x0D) {
      exitKeyCode = kExitEnter;
    } else if (extended && key.ah() == kScanDown) {
      exitKeyCode = kExitDown;
    } else if (extended && key.ah() == kScanUp) {
      exitKeyCode = kExitUp;
    } else if (extended && key.ah() >= kScanF1 && key.ah() <= kScanF10) {
      exitKeyCode = key.ah() - 0x30;
    } else {
      done = false;
    }
  }
  // Redraws the final answer in the question's colours, which ends the highlight.
  show(answerColumn, answer[0], questionAttr);
  SA::SetCursorShape(m, kHiddenCursor);
}

}  // namespace doralu
