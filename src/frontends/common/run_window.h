#pragma once
// The window front end's entry point, implemented in src/frontends/window/run_window.cc. The
// program entry calls it only in the window's own program, built when SDL2 was found
// (DORALU_WINDOW_ENTRY).

#include "frontends/common/options.h"

namespace frontends {

// Runs the system on the emulated PC in a desktop window; returns the exit status.
int RunWindow(const Options& options);

}  // namespace frontends
