#include "frontends/terminal/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>

#include "frontends/common/ending_signals.h"
#include "pc/live_clock.h"

namespace frontends {
namespace {

// Signal handlers see only these. The undo bytes live in a fixed buffer, so a handler never
// touches memory that is being reallocated.
constexpr size_t kUndoCapacity = 512;
char gUndo[kUndoCapacity];
std::atomic<size_t> gUndoLength{0};
constexpr size_t kFarewellCapacity = 2048;
char gFarewell[kFarewellCapacity];
std::atomic<size_t> gFarewellLength{0};
termios gSaved;
bool gSavedTaken = false;  // gSaved holds the settings from before the front end changed any
std::atomic<bool> gArmed{false};
std::atomic<bool> gResized{false};
std::atomic<bool> gResumed{false};
int gWakePipe[2] = {-1, -1};
std::terminate_handler gPreviousTerminate = nullptr;

// How long the clean-up waits, in all, for a terminal that does not take its bytes.
constexpr int kWriteWaitMs = 200;
constexpr int kWriteWaitSlices = 10;

// Writes without waiting long: the terminal may have stopped reading (output stopped with
// Ctrl-S, a frozen terminal), and a clean-up that blocks there keeps the program from ending.
// The descriptor is non-blocking only meanwhile: the shell shares it.
void WriteBounded(const char* data, size_t size) {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  int waits = 0;
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN && waits++ < kWriteWaitSlices) {
      pollfd fd{STDOUT_FILENO, POLLOUT, 0};
      poll(&fd, 1, kWriteWaitMs / kWriteWaitSlices);
    } else {
      break;  // the terminal is gone, or does not read: nothing more to do
    }
  }
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
}

void Wake() {
  if (gWakePipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(gWakePipe[1], &byte, 1);
  }
}

void OnEndingSignal(int sig) {
  const bool armed = gArmed;
  CleanUpLiveGameNow();  // the recording's end line; a save cut short leaves the old file whole
  RestoreTerminalNow();
  if (armed) {
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, gFarewell, gFarewellLength);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnResize(int) {
  gResized = true;
  Wake();
}

void OnStop(int) {
  const int saved = errno;
  if (gArmed) {
    WriteBounded(gUndo, gUndoLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  }
  signal(SIGTSTP, SIG_DFL);
  // The signal is blocked while its handler runs; unblocked, it stops the program right here
  // until it is continued (or does nothing in an orphaned process group).
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  signal(SIGTSTP, OnStop);
  gResumed = true;
  Wake();
  errno = saved;
}

// However the process was stopped (Ctrl-Z, kill -STOP from a job manager or a debugger), the
// shell has had the terminal meanwhile: the modes go on again and everything is drawn anew, and
// the emulated clock does not count the time away.
void OnContinue(int) {
  const int saved = errno;
  pc::LiveClock::NoteContinued();
  gResumed = true;
  Wake();
  errno = saved;
}

void OnExit() {
  RestoreTerminalNow();
}

void OnTerminate() {
  RestoreTerminalNow();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  abort();
}

}  // namespace

void SaveTerminalSettings() {
  gSavedTaken = tcgetattr(STDIN_FILENO, &gSaved) == 0;
}

void ArmTerminalRestore(const std::string& undo) {
  if (!gSavedTaken) tcgetattr(STDIN_FILENO, &gSaved);
  SetTerminalUndo(undo);
  if (gWakePipe[0] < 0 && pipe(gWakePipe) == 0) {
    for (const int fd : gWakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  gArmed = true;
  static bool registered = false;
  if (!registered) {
    atexit(OnExit);
    gPreviousTerminate = std::set_terminate(OnTerminate);
    registered = true;
  }
  for (const int sig : kEndingSignals) InstallSignalHandler(sig, OnEndingSignal);
  // A write past the file-size limit then fails like any other failed write (a disk error the
  // game reports) instead of ending the program.
  signal(SIGXFSZ, SIG_IGN);
  InstallSignalHandler(SIGWINCH, OnResize);
  InstallSignalHandler(SIGTSTP, OnStop);
  InstallSignalHandler(SIGCONT, OnContinue);
}

void SetTerminalUndo(const std::string& undo) {
  const size_t n = undo.size() < kUndoCapacity ? undo.size() : kUndoCapacity;
  gUndoLength = 0;
  std::memcpy(gUndo, undo.data(), n);
  gUndoLength = n;
}

void SetTerminalFarewell(const std::string& text) {
  const size_t n = text.size() < kFarewellCapacity ? text.size() : kFarewellCapacity;
  gFarewellLength = 0;
  std::memcpy(gFarewell, text.data(), n);
  gFarewellLength = n;
}

void RestoreTerminalNow() {
  if (!gArmed.exchange(false)) return;
  const int saved = errno;
  WriteBounded(gUndo, gUndoLength);
  // Now, not once the output drained: stopped output never drains.
  tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  tcflush(STDIN_FILENO, TCIFLUSH);  // mouse reports still on their way
  errno = saved;
}

void DisarmTerminalRestore() {
  gArmed = false;
  for (const int sig : kEndingSignals) signal(sig, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
}

// The line settings the game plays with: keys one by one without echo, Ctrl-C, Ctrl-Z and
// Ctrl-\ still signals; no flow control, so Ctrl-S is a key and never stops the output.
void ApplyGameSettings() {
  termios t;
  if (tcgetattr(STDIN_FILENO, &t) != 0) return;
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
}

bool TakeResumed() {
  return gResumed.exchange(false);
}
bool TakeResized() {
  return gResized.exchange(false);
}
int SignalWakeDescriptor() {
  return gWakePipe[0];
}

}  // namespace frontends
