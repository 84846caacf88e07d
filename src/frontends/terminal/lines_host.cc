#include "frontends/terminal/lines_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_restore.h"
#include "pc/machine.h"

namespace frontends {
namespace {

constexpr auto kBellInterval = std::chrono::milliseconds(400);
constexpr uint64_t kBellToneUs = 38000;  // tones this long ring the bell; clicks do not

}  // namespace

LinesHost::LinesHost(const Options& options) : options_(options) {}

LinesHost::~LinesHost() {
  Close();
}

bool LinesHost::Open(std::string& error) {
  (void)error;
  terminal_ = isatty(STDIN_FILENO) != 0;
  bellable_ = isatty(STDOUT_FILENO) != 0;
  if (const char* delay = std::getenv("ESCDELAY"); delay != nullptr && *delay != '\0') {
    char* end = nullptr;
    const long ms = std::strtol(delay, &end, 10);
    if (end != nullptr && *end == '\0' && ms >= 0 && ms <= 10000) {
      escapeDelay_ = std::chrono::milliseconds(ms);
    }
  }
  if (terminal_) {
    SaveTerminalSettings();
    ApplyGameSettings();
  }
  ArmTerminalRestore("");
  open_ = true;
  return true;
}

void LinesHost::Close() {
  if (!open_) return;
  open_ = false;
  RestoreTerminalNow();
  DisarmTerminalRestore();
}

void LinesHost::Write(const std::string& text) {
  std::string_view bytes = text;
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lost_ = true;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void LinesHost::ReadInput() {
  char buffer[4096];
  while (!ended_) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) return;
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      // A pipe's end ends the game; a terminal's is a hang-up.
      ended_ = true;
      if (terminal_) lost_ = true;
      return;
    }
    input_.append(buffer, static_cast<size_t>(n));
    lastInputAt_ = Clock::now();
  }
}

bool LinesHost::DeliverKey(pc::Machine& machine, bool keyRead) {
  while (!input_.empty()) {
    const bool complete = ended_ || Clock::now() - lastInputAt_ >= escapeDelay_;
    Decoded d = DecodeInput(input_, complete);
    if (d.consumed == 0) {
      if (!complete) return false;
      d.consumed = input_.size();
    }
    input_.erase(0, d.consumed);
    if (d.event.kind == TerminalEvent::Kind::Key) {
      // The screen a key read meets is said first, however fast the keys come (a pipe's).
      if (keyRead) Print(lines_.Now(machine));
      machine.PressKey(d.event.keyWord);
      return true;
    }
  }
  return false;
}

void LinesHost::Print(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  if (!out.empty()) Write(out);
}

// Until input, the program's moment, the rest of an escape sequence, or the moment an unsaid
// screen has stood still long enough.
void LinesHost::Wait(const pc::Machine& machine, const pc::IdleRequest& request) {
  const uint64_t nowUs = machine.nowUs();
  uint64_t untilUs = std::min(request.wakeAtUs, lines_.SettlesAtUs(machine));
  // Nothing more comes in: only time, until the screen stands still and the game can end.
  if (ended_) untilUs = std::min(untilUs, lines_.StillAtUs(machine));
  int timeoutMs = -1;
  if (untilUs != pc::kNever) {
    timeoutMs = static_cast<int>(
        std::min<uint64_t>((untilUs - std::min(untilUs, nowUs) + 999) / 1000, 60000));
  }
  const int escapeMs = static_cast<int>(escapeDelay_.count());
  if (!input_.empty()) timeoutMs = timeoutMs < 0 ? escapeMs : std::min(timeoutMs, escapeMs);
  pollfd fds[2] = {{ended_ ? -1 : STDIN_FILENO, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
  if (poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs) > 0 && fds[1].fd >= 0 &&
      (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(fds[1].fd, drain, sizeof drain) > 0) {
    }
  }
}

void LinesHost::Idle(pc::Machine& machine, const pc::IdleRequest& request) {
  const bool keyboardRead =
      request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait;
  for (bool first = true;; first = false) {
    if (TakeResumed() && terminal_) ApplyGameSettings();
    if (lost_) throw pc::PowerOff{1};
    const uint64_t nowUs = machine.nowUs();
    Print(lines_.AtIdle(machine, request));
    ReadInput();
    // A terminal's keys reach the PC as they are struck, so what a spin flushes is lost as on
    // the PC; a pipe's wait for the program's reads, one at each, as a script's do.
    if ((terminal_ || keyboardRead) && DeliverKey(machine, keyboardRead)) return;
    // At the end of the input the game ends where it waits for a key: a blocking read, or a
    // poll (the Setup menu's) on a screen that stands still, not a winner display's rings.
    const bool waits =
        screen_text::SettledLines::Waits(request) || (keyboardRead && lines_.Still(machine));
    if (waits && ended_ && input_.empty()) {
      Print(lines_.Now(machine));
      throw pc::PowerOff{lost_ ? 1 : 0};
    }
    if (request.wakeAtUs <= nowUs) return;
    const bool forever = request.wakeAtUs == pc::kNever;
    // A check for a key that waits on nothing comes back once there is input for the next read.
    if (!first && !keyboardRead && forever) return;
    Wait(machine, request);
    if (!keyboardRead && !first) return;
  }
}

// (`tone` is a macro of the terminal description header elsewhere, hence `sound`.)
void LinesHost::PlayTone(const pc::Tone& sound) {
  // A long tone (the menu's refusal) rings the bell of a terminal, now and then.
  if (!bellable_ || sound.frequencyHz == 0 || sound.durationUs < kBellToneUs) return;
  const auto now = Clock::now();
  if (now - lastBellAt_ < kBellInterval) return;
  lastBellAt_ = now;
  Write("\a");
}

}  // namespace frontends
