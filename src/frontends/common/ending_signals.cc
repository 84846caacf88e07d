/*
 * Closes the recording, then removes the scratch file, when a signal ends a live game, and hands
 * the signal on to its default action.
 */
#include "frontends/common/ending_signals.h"

#include <cstring>

#include "frontends/common/recording.h"
#include "pc/output_file.h"

namespace frontends {
namespace {

void OnEndingSignal(int sig) {
  CleanUpLiveGameNow();
  // The signal stays blocked while its handler runs, so the raised one ends the program on return.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void CleanUpLiveGameNow() {
  EndRecordingNow();
  pc::RemoveScratchFileNow();
}

void InstallSignalHandler(int sig, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void EndLiveGameOnSignals() {
  for (const int sig : kEndingSignals) InstallSignalHandler(sig, OnEndingSignal);
}

}  // namespace frontends
