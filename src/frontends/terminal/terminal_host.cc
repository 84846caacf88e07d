#include "frontends/terminal/terminal_host.h"

// The terminal description's header defines macros (e.g. `lines`, `columns`, `tone`) that clash
// with ordinary names; it is included after the other headers and used only in this file.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <langinfo.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "frontends/common/key_words.h"
#include "frontends/terminal/colour_level.h"
#include "frontends/terminal/colour_query.h"
#include "frontends/terminal/terminal_restore.h"
#include "pc/live_clock.h"
#include "pc/machine.h"
#include "pc/quoted.h"
#include "screen_text/screen_reading.h"

#include <curses.h>
#include <term.h>

namespace frontends {
namespace {

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr auto kBellInterval = std::chrono::milliseconds(400);
constexpr uint64_t kShortestClickUs = 40'000;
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

// For a screen reader: where the program's own cursor is off, the terminal's stands on the
// focus, the place a sighted player looks at (an underline, as the PC's own).
void ShowFocus(pc::TextScreen& screen) {
  if (screen.cursorVisible) return;
  const auto focus = screen_text::ReadScreen(screen).focus;
  if (!focus) return;
  screen.cursorVisible = true;
  screen.cursorRow = focus->row;
  screen.cursorColumn = focus->column;
  screen.cursorStart = 6;
  screen.cursorEnd = 7;
}

}  // namespace

TerminalHost::TerminalHost(const Options& options)
    : options_(options), soundWanted_([&] {
        const char* ssh = std::getenv("SSH_CONNECTION");
        return TerminalSoundWanted(options.sound, ssh ? ssh : "");
      }()) {}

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
      escapeDelayUs_ = static_cast<uint64_t>(ms) * 1000;
    }
  }
  if (!Describe(error)) return false;
  SaveTerminalSettings();
  ApplyGameSettings();
  open_ = true;
  ArmTerminalRestore(ModesOff());
  // The colour questions go out with the first screen; their answers come as input, whenever.
  WriteOut(Capability("smcup") + ModesOn() + (askColours_ ? ColourQuery() : ""));
  CheckSize();
  return true;
}

bool TerminalHost::Describe(std::string& error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal cannot be described (try TERM=xterm-256color)";
    return false;
  }
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = "cannot load the terminal description for TERM=" + pc::Quoted(term) +
            " (is it installed? try TERM=xterm-256color)";
    return false;
  }
  // Nothing is drawn yet: a terminal that cannot place the cursor would show only its last row.
  const std::string cup = Capability("cup");
  if (cup.empty()) {
    error = "TERM=" + pc::Quoted(term) +
            " cannot place the cursor (no cup): try another terminal or --window";
    return false;
  }
  const int colours = tigetnum(const_cast<char*>("colors"));
  const DescribedColours described{
      colours, tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0};
  const ColourChoice choice = ChooseColourLevel(described, std::getenv);
  if (!choice.error.empty()) {
    error = choice.error;
    return false;
  }
  TerminalTraits traits;
  traits.level = choice.level;
  traits.utf8 = utf8_;
  traits.moveTo = [cup](int row, int column) {
    const char* s = tiparm(cup.c_str(), row, column);
    return std::string(s != nullptr ? s : "");
  };
  traits.forward = [cuf = Capability("cuf"), cuf1 = Capability("cuf1")](int n) {
    if (n == 1 && !cuf1.empty()) return cuf1;
    const char* s = cuf.empty() ? nullptr : tiparm(cuf.c_str(), n);
    return std::string(s != nullptr ? s : "");
  };
  // A new line where both the line discipline and the description say what it does: "\n" goes
  // out as CR LF (ONLCR), "\r\n" as it stands where output is not processed; no fill delays.
  if (termios t{}; tcgetattr(STDOUT_FILENO, &t) == 0 && Capability("cr") == "\r" &&
                   Capability("ind") == "\n" && (t.c_oflag & (NLDLY | CRDLY | OFILL)) == 0) {
    const std::string csr = Capability("csr");
    if (!(t.c_oflag & OPOST) || !(t.c_oflag & (ONLCR | OCRNL))) {
      traits.nextLine = "\r\n";
    } else if (t.c_oflag & ONLCR) {
      traits.nextLine = "\n";
    }
    traits.nextLineSent = 2;
    if (!csr.empty()) {
      traits.scrollRegion = [csr](int top, int bottom) {
        const char* s = tiparm(csr.c_str(), top, bottom);
        return std::string(s != nullptr ? s : "");
      };
    } else {
      traits.nextLine.clear();
    }
  }
  if (const std::string shape = Capability("Ss"); !shape.empty()) {
    traits.cursorShape = [shape](int style) {
      const char* s = tiparm(shape.c_str(), style);
      return std::string(s != nullptr ? s : "");
    };
  }
  // Without UTF-8 the lines come from the terminal's line-drawing set, where it can be trusted:
  // not on the Linux console nor in GNU screen, which ignore it when they run in UTF-8 (as
  // they usually do, whatever the game's locale); tmux translates it for the terminal outside.
  const std::string_view name = term;
  const bool trusted = !name.starts_with("linux") && !std::getenv("STY") &&
                       (!name.starts_with("screen") || std::getenv("TMUX"));
  if (!utf8_ && trusted) {
    traits.lineSet = LineDrawingOf(Capability("acsc"), Capability("smacs"), Capability("rmacs"));
    if (traits.lineSet) lineSetOff_ = traits.lineSet->off;
  }
  traits.hideCursor = Capability("civis");
  traits.showCursor = Capability("cnorm");
  traits.lastCellScrolls =
      tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
  askColours_ = ColourQueryWorthAsking(choice.level, term, std::getenv);
  traits_ = traits;
  writer_ = ScreenWriter(std::move(traits));
  cursorShapeOff_ = Capability("Se");
  for (const KeyCapability& k : kKeyCapabilities) {
    const std::string sequence = Capability(k.name);
    if (sequence.size() > 1 && sequence[0] == '\x1b') terminalKeys_.push_back({sequence, k.word});
  }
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
  if (shapeUndone_) off += cursorShapeOff_.empty() ? "\x1b[0 q" : cursorShapeOff_;
  off += lineSetOff_;  // an update cut short may leave the line-drawing set on
  off += Capability("sgr0");
  off += Capability("cnorm");
  const std::string leave = Capability("rmcup");
  // Without a screen of its own the game's picture would stay behind the shell's prompt.
  off += leave.empty() ? Capability("clear") : leave;
  return off;
}

void TerminalHost::Close() {
  sound_.Stop();
  if (!open_) return;
  open_ = false;
  // Mouse reports already on their way are dropped with the rest of the pending input.
  if (options_.machine.mousePresent) WriteOut(kMouseOff);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  tcflush(STDIN_FILENO, TCIFLUSH);
  RestoreTerminalNow();
  DisarmTerminalRestore();
  del_curterm(cur_term);
}

void TerminalHost::CheckSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    height_ = ws.ws_row;
    width_ = ws.ws_col;
  } else {
    height_ = std::max(0, tigetnum(const_cast<char*>("lines")));
    width_ = std::max(0, tigetnum(const_cast<char*>("cols")));
  }
  const bool small = height_ < pc::kRows || width_ < pc::kColumns;
  if (small) {
    tooSmall_ = true;
    ShowTooSmall();
    return;
  }
  // Back to full size (or a resize that keeps it): everything is drawn afresh.
  tooSmall_ = false;
  WriteOut(Capability("sgr0") + Capability("clear"));
  writer_.SetSize(height_, width_);
  shownValid_ = false;
  shownVersion_ = UINT64_MAX;
}

void TerminalHost::ShowTooSmall() {
  const std::string line1 = "make the terminal at least 80 x 25";
  const std::string line2 =
      "(now " + std::to_string(width_) + " x " + std::to_string(height_) + "; the game is paused)";
  const int row = std::max(0, height_ / 2 - 1);
  std::string out = Capability("sgr0") + Capability("clear") + Capability("civis");
  auto line = [&](int r, const std::string& text) {
    if (r >= height_) return;
    const int column = std::max(0, (width_ - static_cast<int>(text.size())) / 2);
    if (const char* move = tiparm(Capability("cup").c_str(), r, column)) out += move;
    out += text.substr(0, static_cast<size_t>(std::max(0, width_ - column)));
  };
  line(row, line1);
  line(row + 1, line2);
  WriteOut(out);
  writer_.Invalidate();
}

void TerminalHost::Resume() {
  ApplyGameSettings();
  WriteOut(Capability("smcup") + ModesOn());
  writer_.Invalidate();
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
      lastInputAtUs_ = machine.liveClock().HostUs();
    }
  }
  bool delivered = false;
  while (!input_.empty()) {
    Decoded d = DecodeInput(input_, false, terminalKeys_, utf8_);
    if (d.consumed == 0) {
      if (machine.liveClock().HostUs() - lastInputAtUs_ < escapeDelayUs_) break;
      d = DecodeInput(input_, true, terminalKeys_, utf8_);
      if (d.consumed == 0) d.consumed = input_.size();
    }
    input_.erase(0, d.consumed);
    if (d.event.kind == TerminalEvent::Kind::Reply) {
      OnReply(d.event.reply);
      continue;
    }
    if (d.event.kind != TerminalEvent::Kind::Nothing && !tooSmall_) {
      Deliver(machine, d.event);
      delivered = true;
      // A button change is the program's to see before the next one: a quick click (a
      // touchpad's tap) comes as press and release in one read, and the menu looks for a
      // button still held. What follows waits a moment, as long as a short click lasts.
      if (d.event.kind == TerminalEvent::Kind::Mouse &&
          d.event.mouse.action != MouseReport::Action::Motion) {
        buttonHeldUntilUs_ = machine.liveClock().HostUs() + kShortestClickUs;
        break;
      }
    }
  }
  return delivered;
}

// A reply that proves more colours than the game shows switches to them, drawing afresh.
void TerminalHost::OnReply(const std::string& reply) {
  const std::optional<ColourLevel> level = LevelFromReply(reply);
  if (!level || *level >= traits_.level) return;
  traits_.level = *level;
  writer_ = ScreenWriter(traits_);
  writer_.SetSize(height_, width_);
  shownValid_ = false;
  shownVersion_ = UINT64_MAX;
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
  // Outside the centred screen the pointer stands at its nearest edge.
  mouseRow_ = std::clamp(m.row - writer_.top(), 0, pc::kRows - 1);
  mouseColumn_ = std::clamp(m.column - writer_.left(), 0, pc::kColumns - 1);
  machine.MoveMouse(mouseColumn_ * 8, mouseRow_ * 8, heldButtons_);
}

void TerminalHost::Present(pc::Machine& machine, bool force, bool unpaced) {
  if (tooSmall_) return;
  const uint64_t version = machine.screenVersion();
  if (!force && shownValid_ && version == shownVersion_) return;
  const uint64_t now = machine.nowUs();
  if (!force && !unpaced && shownValid_ && !schedule_.FrameDue(now)) return;  // the next frame
  pc::TextScreen screen;
  machine.Snapshot(screen);
  if (force) writer_.Invalidate();
  if (options_.screenReader) {
    pc::TextScreen shown = screen;
    ShowFocus(shown);
    WriteOut(writer_.Update(shown));
  } else {
    WriteOut(writer_.Update(screen));
  }
  if (writer_.cursorShaped() && !shapeUndone_) {
    shapeUndone_ = true;
    SetTerminalUndo(ModesOff());
  }
  presentLog_.Note(machine, screen);
  shownValid_ = true;
  shownVersion_ = version;
  schedule_.Presented(now);
}

void TerminalHost::WaitForInput(uint64_t waitUs, bool input) {
  // Input not wanted now is left unread; a negative descriptor is not watched.
  pollfd fds[2] = {{input ? STDIN_FILENO : -1, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
  timespec ts{};
  timespec* timeout = nullptr;
  if (waitUs != pc::kNever) {
    ts.tv_sec = static_cast<time_t>(waitUs / 1000000);
    ts.tv_nsec = static_cast<long>(waitUs % 1000000 * 1000);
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
  machine_ = &machine;  // for the moment of the tones that follow
  // A fault the program met is said even when a signal ends it (from the endless disk box).
  if (machine.hostFaults().size() != faultsSaid_) {
    faultsSaid_ = machine.hostFaults().size();
    std::string farewell;
    for (const std::string& fault : machine.hostFaults()) farewell += "doralu: " + fault + "\n";
    SetTerminalFarewell(farewell);
  }
  const bool keyboardRead =
      request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait;
  bool delivered = false;
  for (bool first = true;; first = false) {
    if (TakeResumed()) Resume();
    if (TakeResized()) CheckSize();
    if (tooSmall_ != sizePaused_) {  // the game stands still while it cannot be seen
      sizePaused_ = tooSmall_;
      sizePaused_ ? machine.liveClock().Pause() : machine.liveClock().Resume();
    }
    // Input reaches the PC as it comes, but for a quick click's release (a paused game drops
    // it).
    const bool clickHeld = machine.liveClock().HostUs() < buttonHeldUntilUs_;
    const bool takesInput = LiveScheduler::TakesInput(request) && !clickHeld;
    if (takesInput || tooSmall_) delivered |= PumpInput(machine);
    if (lost_) throw pc::PowerOff{1};
    // A program that blocks on the keyboard shows nothing more until a key comes: its last
    // frame goes out now rather than at the next frame time.
    Present(machine, false, request.keyRead == pc::KeyRead::Blocking);
    if (tooSmall_) {  // the game is paused until the terminal is large enough
      WaitForInput(pc::kNever, true);
      continue;
    }
    const uint64_t nowUs = machine.nowUs();
    if (LiveScheduler::Returns(request, nowUs, delivered)) return;
    if (!first && !keyboardRead && request.wakeAtUs == pc::kNever) return;
    // The terminal's own: the rest of a key sequence after the Esc delay, what follows a quick
    // click after its hold (host time, from now).
    const uint64_t hostNow = machine.liveClock().HostUs();
    auto fromNow = [&](uint64_t hostUs) { return hostUs > hostNow ? hostUs - hostNow : 0; };
    uint64_t ownUs = pc::kNever;
    if (takesInput && !input_.empty()) ownUs = fromNow(lastInputAtUs_ + escapeDelayUs_);
    if (clickHeld && !input_.empty()) ownUs = std::min(ownUs, fromNow(buttonHeldUntilUs_));
    const uint64_t wake =
        schedule_.WakeAt(request, nowUs,
                         {.stale = shownValid_ && machine.screenVersion() != shownVersion_,
                          .hostUs = ownUs == pc::kNever ? pc::kNever : nowUs + ownUs});
    WaitForInput(wake == pc::kNever ? pc::kNever : wake > nowUs ? wake - nowUs : 0, takesInput);
  }
}

// (`tone` is a macro of the terminal description header, hence `sound`.)
void TerminalHost::PlayTone(const pc::Tone& sound) {
  if (soundWanted_ && open_) {
    sound_.Play(sound, machine_ ? machine_->nowUs() : sound.startUs);
    if (sound_.playing()) return;
  }
  // No audio (yet): a long tone (the menu's refusal) rings the bell, at most now and then.
  if (sound.frequencyHz == 0 || sound.durationUs < kBellToneUs || !open_) return;
  const auto now = Clock::now();
  if (now - lastBellAt_ < kBellInterval) return;
  lastBellAt_ = now;
  const std::string ring = Capability("bel");
  WriteOut(ring.empty() ? "\a" : ring);
}

}  // namespace frontends
