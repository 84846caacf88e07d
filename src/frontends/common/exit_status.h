#pragma once
// The program's exit statuses, and the table --help, the man page and the README list them from.

#include <array>
#include <string_view>

namespace frontends {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoDevice = 1;  // no terminal, window or setup-file directory
inline constexpr int kExitUsage = 2;     // a bad option or action
inline constexpr int kExitFailure = 3;   // the program failed (an exception escaped it)
inline constexpr int kExitLimit = 4;     // --limit passed

struct ExitStatusRow {
  std::string_view status;   // "0", or "128 + N" for the signals
  std::string_view meaning;  // a phrase, options in it spelled as typed
};

inline constexpr std::array kExitStatuses = std::to_array<ExitStatusRow>({
    {"0", "the game or the script ended"},
    {"1", "no terminal or window could be had, or no directory for the setup file"},
    {"2", "a bad option or action, named on standard error, or an output that cannot be written"},
    {"3", "the program failed, named on standard error"},
    {"4", "the headless run passed --limit"},
    // A signal's default action ends the program once the terminal is handed back.
    {"128 + N",
     "signal N ended the program (130 for Ctrl-C, 143 for SIGTERM), after the "
     "terminal is handed back as it was"},
});

}  // namespace frontends
