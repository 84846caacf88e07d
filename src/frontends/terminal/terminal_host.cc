#include "frontends/terminal/terminal_host.h"

// ncurses defines macros (e.g. `lines`, `columns`, `timeout`) that clash with ordinary names;
// it is included after the standard headers and used only in this file.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <langinfo.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "frontends/common/cp437.h"
#include "frontends/common/key_words.h"
#include "frontends/terminal/colors.h"
#include "frontends/terminal/terminal_restore.h"
#include "pc/machine.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>
#include <term.h>

namespace frontends {
namespace {

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr auto kFrameInterval = std::chrono::microseconds(16667);  // about 60 a second
constexpr auto kBellInterval = std::chrono::milliseconds(400);
constexpr uint64_t kBellToneUs = 38000;  // tones this long ring the bell; clicks do not

// A terminfo string capability without its padding marks ("$<5>"), or "" when absent.
std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

void WriteOut(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The keys as the terminal's own description gives them.
struct KeyCapability {
  const char* name;
  uint16_t word;
};

constexpr KeyCapability kKeyCapabilities[] = {
    {"kcuu1", kKeyUp},   {"kcud1", kKeyDown}, {"kcub1", kKeyLeft},    {"kcuf1", kKeyRight},
    {"khome", kKeyHome}, {"kend", kKeyEnd},   {"kpp", kKeyPgUp},      {"knp", kKeyPgDn},
    {"kich1", kKeyIns},  {"kdch1", kKeyDel},  {"kcbt", kKeyShiftTab}, {"kent", kKeyEnter},
    {"kf1", 0x3B00},     {"kf2", 0x3C00},     {"kf3", 0x3D00},        {"kf4", 0x3E00},
    {"kf5", 0x3F00},     {"kf6", 0x4000},     {"kf7", 0x4100},        {"kf8", 0x4200},
    {"kf9", 0x4300},     {"kf10", 0x4400},    {"kf11", kKeyF11},      {"kf12", kKeyF12},
};

}  // namespace

TerminalHost::TerminalHost(const Options& options) : options_(options) {}

TerminalHost::~TerminalHost() {
  Close();
}

bool TerminalHost::Open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error =
        "the terminal front end needs a terminal on standard input and output "
        "(try --headless or --window)";
    return false;
  }
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  if (const char* delay = std::getenv("ESCDELAY"); delay != nullptr && *delay != '\0') {
    char* end = nullptr;
    const long ms = std::strtol(delay, &end, 10);
    if (end != nullptr && *end == '\0' && ms >= 0 && ms <= 10000) {
      escapeDelay_ = std::chrono::milliseconds(ms);
    }
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal cannot be described (try TERM=xterm-256color)";
    return false;
  }
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = std::string("cannot load the terminal description for TERM=") + term +
            " (is it installed? try TERM=xterm-256color)";
    return false;
  }
  del_curterm(cur_term);
  SaveTerminalSettings();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  screen_ = screen;
  if (screen == nullptr) {
    error = std::string("cannot set up the terminal for TERM=") + term;
    return false;
  }
  open_ = true;
  cbreak();  // Ctrl-C still interrupts: the terminal is handed back and the program ends
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the keys are decoded here, whatever TERM says
  leaveok(stdscr, FALSE);
  SetUpColours();

  cursorShapeOn_ = Capability("Ss");
  cursorShapeOff_ = Capability("Se");
  for (const KeyCapability& k : kKeyCapabilities) {
    const std::string sequence = Capability(k.name);
    if (sequence.size() > 1 && sequence[0] == '\x1b') terminalKeys_.push_back({sequence, k.word});
  }

  erase();
  wnoutrefresh(stdscr);
  doupdate();
  ArmTerminalRestore(ModesOff());
  WriteOut(ModesOn());
  CheckSize();
  return true;
}

std::string TerminalHost::ModesOn() const {
  std::string on;
  if (options_.machine.mousePresent) on += kMouseOn;
  return on;
}

// Everything the front end may have switched on, switched off; for a signal's clean-up.
std::string TerminalHost::ModesOff() const {
  std::string off;
  if (options_.machine.mousePresent) off += kMouseOff;
  if (cursorStyle_ >= 0) off += cursorShapeOff_.empty() ? "\x1b[0 q" : cursorShapeOff_;
  off += Capability("sgr0");
  off += Capability("cnorm");
  off += Capability("rmcup");
  return off;
}

void TerminalHost::Close() {
  if (!open_) return;
  open_ = false;
  // Mouse reports already on their way are dropped with the rest of the pending input.
  std::string off;
  if (options_.machine.mousePresent) off += kMouseOff;
  if (cursorStyle_ >= 0) off += cursorShapeOff_.empty() ? "\x1b[0 q" : cursorShapeOff_;
  WriteOut(off);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  tcflush(STDIN_FILENO, TCIFLUSH);
  endwin();
  std::fflush(stdout);
  delscreen(static_cast<SCREEN*>(screen_));
  DisarmTerminalRestore();
  tcflush(STDIN_FILENO, TCIFLUSH);
}

void TerminalHost::SetUpColours() {
  depth_ = Depth::None;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 0x1000000 && COLOR_PAIRS >= 256) {
    depth_ = Depth::Direct;
  } else if (COLORS >= 256 && COLOR_PAIRS >= 256) {
    depth_ = Depth::Colors256;
  } else if (COLORS >= 16 && COLOR_PAIRS >= 256) {
    depth_ = Depth::Colors16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    depth_ = Depth::Colors8;
  } else {
    return;
  }
  auto colour = [&](int pc) {
    switch (depth_) {
      case Depth::Direct: return static_cast<int>(kVgaPalette[static_cast<size_t>(pc)]);
      case Depth::Colors256: return kXterm256[static_cast<size_t>(pc)];
      case Depth::Colors16: return kAnsi16[static_cast<size_t>(pc)];
      default: return kAnsi16[static_cast<size_t>(pc)] & 7;
    }
  };
  const int n = depth_ == Depth::Colors8 ? 8 : 16;
  for (int fg = 0; fg < n; ++fg) {
    for (int bg = 0; bg < n; ++bg) {
      const int pair = PairFor(fg, bg);
      if (pair > 0) init_extended_pair(pair, colour(fg), colour(bg));
    }
  }
}

// Pair 0 is the terminal's default colours; black on black shows as a blank in light grey on
// black instead, which looks the same.
int TerminalHost::PairFor(int foreground, int background) const {
  const int n = depth_ == Depth::Colors8 ? 8 : 16;
  const int pair = foreground * n + background;
  return pair == 0 ? 7 * n : pair;
}

void TerminalHost::CheckSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS)) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  const bool small = LINES < pc::kRows || COLS < pc::kColumns;
  if (small) {
    tooSmall_ = true;
    ShowTooSmall();
    return;
  }
  // Back to full size (or a resize that keeps it): everything is drawn afresh.
  tooSmall_ = false;
  erase();
  shownValid_ = false;
  shownVersion_ = UINT64_MAX;
  cursorVisibility_ = -1;
}

void TerminalHost::ShowTooSmall() {
  erase();
  attrset(A_NORMAL);
  const std::string line1 = "make the terminal at least 80 x 25";
  const std::string line2 =
      "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + "; the game is paused)";
  const int row = std::max(0, LINES / 2 - 1);
  mvaddnstr(row, std::max(0, (COLS - static_cast<int>(line1.size())) / 2), line1.c_str(), COLS);
  if (row + 1 < LINES) {
    mvaddnstr(row + 1, std::max(0, (COLS - static_cast<int>(line2.size())) / 2), line2.c_str(),
              COLS);
  }
  curs_set(0);
  cursorVisibility_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalHost::Resume() {
  reset_prog_mode();
  WriteOut(Capability("smcup") + ModesOn());
  clearok(curscr, TRUE);
  // The stop showed the cursor behind ncurses' back: let it know, so hiding it goes out again.
  curs_set(1);
  cursorVisibility_ = 1;
  cursorStyle_ = -1;
  CheckSize();
}

bool TerminalHost::PumpInput(pc::Machine& machine) {
  char buffer[4096];
  for (;;) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) break;
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      lost_ = true;
      break;
    }
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      lost_ = true;
      break;
    }
    if (n > 0) {
      input_.append(buffer, static_cast<size_t>(n));
      lastInputAt_ = Clock::now();
    }
  }
  bool delivered = false;
  while (!input_.empty()) {
    Decoded d = DecodeInput(input_, false, terminalKeys_);
    if (d.consumed == 0) {
      if (Clock::now() - lastInputAt_ < escapeDelay_) break;
      d = DecodeInput(input_, true, terminalKeys_);
      if (d.consumed == 0) d.consumed = input_.size();
    }
    input_.erase(0, d.consumed);
    if (d.event.kind != TerminalEvent::Kind::Nothing && !tooSmall_) {
      Deliver(machine, d.event);
      delivered = true;
    }
  }
  return delivered;
}

void TerminalHost::Deliver(pc::Machine& machine, const TerminalEvent& event) {
  if (event.kind == TerminalEvent::Kind::Key) {
    machine.PressKey(event.keyWord);
    return;
  }
  if (!options_.machine.mousePresent) return;
  const MouseReport& m = event.mouse;
  static constexpr uint8_t kButtonBits[4] = {pc::kLeftButton, pc::kMiddleButton, pc::kRightButton,
                                             0};
  switch (m.action) {
    case MouseReport::Action::Press: heldButtons_ |= kButtonBits[m.button & 3]; break;
    case MouseReport::Action::Release:
      // The old encoding does not say which button went up.
      heldButtons_ = m.button == 3 ? 0 : heldButtons_ & ~kButtonBits[m.button & 3];
      break;
    case MouseReport::Action::Motion: break;
  }
  mouseRow_ = std::clamp(m.row, 0, pc::kRows - 1);
  mouseColumn_ = std::clamp(m.column, 0, pc::kColumns - 1);
  machine.MoveMouse(mouseColumn_ * 8, mouseRow_ * 8, heldButtons_);
}

void TerminalHost::DrawCell(int row, int column, const pc::Cell& cell, pc::Adapter adapter,
                            bool blinkEnabled) {
  const bool monochrome = pc::IsMonochrome(adapter) || depth_ == Depth::None;
  const CellLook look =
      monochrome ? MonochromeLook(cell.attr, blinkEnabled) : ColourLook(cell.attr, blinkEnabled);
  attr_t attrs = A_NORMAL;
  if (look.blink) attrs |= A_BLINK;
  if (look.underline) attrs |= A_UNDERLINE;
  int pair = 0;
  int fg = look.foreground, bg = look.background;
  if (depth_ == Depth::None) {
    if (bg != 0) attrs |= A_REVERSE;
    if (fg >= 8 || (bg != 0 && fg == 8)) attrs |= A_BOLD;
  } else {
    if (depth_ == Depth::Colors8) {
      if (fg >= 8) attrs |= A_BOLD;
      fg &= 7;
      bg &= 7;
    }
    pair = PairFor(fg, bg);
  }
  wchar_t glyph[2] = {L' ', L'\0'};
  if (!look.invisible && !(fg == 0 && bg == 0)) {
    glyph[0] = utf8_ ? static_cast<wchar_t>(kCp437ToUnicode[cell.ch])
                     : static_cast<wchar_t>(Cp437ToAscii(cell.ch));
  }
  cchar_t cc;
  setcchar(&cc, glyph, attrs, 0, &pair);
  mvwadd_wch(stdscr, row, column, &cc);
}

void TerminalHost::ShowCursor(const pc::TextScreen& screen) {
  const int visible = screen.cursorVisible ? 1 : 0;
  if (visible != cursorVisibility_) {
    curs_set(visible);
    cursorVisibility_ = visible;
  }
  if (!visible) return;
  wmove(stdscr, screen.cursorRow, screen.cursorColumn);
  if (cursorShapeOn_.empty()) return;
  // A cursor that starts in the upper half of the character cell is a block (the field
  // editor's insert mode), otherwise an underline; both blink, as a PC's does.
  const int cellHeight = pc::IsMonochrome(screen.adapter) ? 14 : 8;
  const int style = (screen.cursorStart & 0x1F) < cellHeight / 2 ? 1 : 3;
  if (style != cursorStyle_) {
    const bool first = cursorStyle_ < 0;
    cursorStyle_ = style;
    const char* shape = tparm(cursorShapeOn_.c_str(), style, 0, 0, 0, 0, 0, 0, 0, 0);
    if (shape != nullptr) pendingOutput_ += shape;  // written after the screen update
    if (first) SetTerminalUndo(ModesOff());
  }
}

void TerminalHost::Present(pc::Machine& machine, bool force, bool unpaced) {
  if (tooSmall_) return;
  const uint64_t version = machine.screenVersion();
  if (!force && shownValid_ && version == shownVersion_) return;
  const auto now = Clock::now();
  if (!force && !unpaced && shownValid_ && now < nextFrameAt_) return;  // the next frame shows it
  pc::TextScreen screen;
  machine.Snapshot(screen);
  const bool all = force || !shownValid_ || screen.adapter != shown_.adapter ||
                   screen.blinkEnabled != shown_.blinkEnabled;
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kColumns; ++c) {
      const pc::Cell& cell = screen.cells[r][c];
      if (all || cell != shown_.cells[r][c]) {
        DrawCell(r, c, cell, screen.adapter, screen.blinkEnabled);
      }
    }
  }
  ShowCursor(screen);
  wnoutrefresh(stdscr);
  doupdate();
  if (!pendingOutput_.empty()) {
    WriteOut(pendingOutput_);
    pendingOutput_.clear();
  }
  presentLog_.Note(machine);
  shown_ = screen;
  shownValid_ = true;
  shownVersion_ = version;
  nextFrameAt_ = now + kFrameInterval;
}

void TerminalHost::WaitForInput(Clock::time_point deadline, bool forever, bool unshown,
                                bool input) {
  const auto now = Clock::now();
  Clock::time_point until = forever ? Clock::time_point::max() : deadline;
  if (input && !input_.empty()) until = std::min(until, lastInputAt_ + escapeDelay_);
  if (unshown && !tooSmall_ && shownValid_ && nextFrameAt_ > now) {
    until = std::min(until, nextFrameAt_);
  }
  // Input not wanted now is left unread; a negative descriptor is not watched.
  pollfd fds[2] = {{input ? STDIN_FILENO : -1, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
  timespec ts{};
  timespec* timeout = nullptr;
  if (until != Clock::time_point::max()) {
    const auto wait = std::max(Clock::duration::zero(), until - now);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    timeout = &ts;
  }
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  if (ppoll(fds, count, timeout, nullptr) > 0 && count == 2 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(fds[1].fd, drain, sizeof drain) > 0) {
    }
  }
}

void TerminalHost::Idle(pc::Machine& machine, const pc::IdleRequest& request) {
  const bool keyboardRead =
      request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait;
  bool delivered = false;
  for (bool first = true;; first = false) {
    if (TakeResumed()) Resume();
    if (TakeResized()) CheckSize();
    // Input waits for the program's next poll (a paused game drops it).
    if (pc::TakesInput(request) || tooSmall_) delivered |= PumpInput(machine);
    if (lost_) throw pc::PowerOff{1};
    // A program that blocks on the keyboard shows nothing more until a key comes: its last
    // frame goes out now rather than at the next frame time.
    Present(machine, false, request.keyRead == pc::KeyRead::Blocking);
    if (tooSmall_) {  // the game is paused until the terminal is large enough
      WaitForInput({}, true, false);
      continue;
    }
    if (delivered) return;  // a key or the mouse for the program
    const uint64_t nowUs = machine.nowUs();
    if (request.wakeAtUs <= nowUs) return;
    if (!first && !keyboardRead && request.wakeAtUs == pc::kNever) return;
    const bool forever = request.wakeAtUs == pc::kNever;
    WaitForInput(Clock::now() + std::chrono::microseconds(forever ? 0 : request.wakeAtUs - nowUs),
                 forever, machine.screenVersion() != shownVersion_, pc::TakesInput(request));
  }
}

// (`tone` is a macro of the terminal description header, hence `sound`.)
void TerminalHost::PlayTone(const pc::Tone& sound) {
  // No audio here: a long tone (the menu's refusal) rings the bell, at most now and then.
  if (sound.frequencyHz == 0 || sound.durationUs < kBellToneUs || !open_) return;
  const auto now = Clock::now();
  if (now - lastBellAt_ < kBellInterval) return;
  lastBellAt_ = now;
  beep();
}

}  // namespace frontends
