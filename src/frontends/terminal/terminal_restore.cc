#include "frontends/terminal/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>

namespace frontends {
namespace {

// Signal handlers see only these. The undo bytes live in a fixed buffer, so a handler never
// touches memory that is being reallocated.
constexpr size_t kUndoCapacity = 512;
char gUndo[kUndoCapacity];
std::atomic<size_t> gUndoLength{0};
termios gSaved;
bool gSavedTaken = false;  // gSaved holds the settings from before the front end changed any
std::atomic<bool> gArmed{false};
std::atomic<bool> gResized{false};
std::atomic<bool> gResumed{false};
int gWakePipe[2] = {-1, -1};
std::terminate_handler gPreviousTerminate = nullptr;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL, SIGABRT, SIGPIPE};

void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, data, size);
    if (n <= 0) return;  // the terminal is gone: nothing more to do
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void Wake() {
  if (gWakePipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(gWakePipe[1], &byte, 1);
  }
}

void OnEndingSignal(int sig) {
  RestoreTerminalNow();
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
    WriteAll(gUndo, gUndoLength);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &gSaved);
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

void OnExit() {
  RestoreTerminalNow();
}

void OnTerminate() {
  RestoreTerminalNow();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  abort();
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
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
  for (const int sig : kEndingSignals) Install(sig, OnEndingSignal);
  Install(SIGWINCH, OnResize);
  Install(SIGTSTP, OnStop);
}

void SetTerminalUndo(const std::string& undo) {
  const size_t n = undo.size() < kUndoCapacity ? undo.size() : kUndoCapacity;
  gUndoLength = 0;
  std::memcpy(gUndo, undo.data(), n);
  gUndoLength = n;
}

void RestoreTerminalNow() {
  if (!gArmed.exchange(false)) return;
  const int saved = errno;
  WriteAll(gUndo, gUndoLength);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gSaved);
  tcflush(STDIN_FILENO, TCIFLUSH);  // mouse reports still on their way
  errno = saved;
}

void DisarmTerminalRestore() {
  gArmed = false;
  for (const int sig : kEndingSignals) signal(sig, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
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
