#pragma once
// A live game that a signal ends (SIGTERM, SIGHUP, Ctrl-C, a closed terminal, a crash) keeps
// what it can, whichever front end it plays in: the recording under way gets its end line, and
// a save cut short leaves the old setup file whole, with no scratch file beside it.

#include <signal.h>

namespace frontends {

// Every signal whose default action ends the program (SIGKILL aside, which cannot be caught).
inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,
                                         SIGFPE,  SIGILL,    SIGABRT, SIGPIPE, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP};

// Installs handler for sig, with system calls it interrupts restarted.
void InstallSignalHandler(int sig, void (*handler)(int));

// The clean-up above, from a signal handler (async-signal-safe).
void CleanUpLiveGameNow();

// For a front end with nothing else to hand back (the window): every ending signal cleans up
// so, then ends the program as the signal says (with status 128 + N).
void EndLiveGameOnSignals();

}  // namespace frontends
