#pragma once
// The terminal front end's entry.

#include "frontends/common/options.h"

namespace frontends {

// Runs the system on the emulated PC in the terminal the program was started from, and hands
// the terminal back as it found it; returns the exit status.
int RunTerminal(const Options& options);

}  // namespace frontends
