#pragma once
// The window front end's entry points, implemented in src/frontends/window/run_window.cc. The
// program entry calls them only in the window's own program, built when SDL2 was found
// (DORALU_WINDOW_ENTRY).

#include <optional>
#include <string>

#include "frontends/common/options.h"
#include "pc/host.h"

namespace frontends {

// Runs the system on the emulated PC in a desktop window; returns the exit status.
int RunWindow(const Options& options);

// Writes the screen as the window shows it to a PNG file, for the headless runner's `png:FILE`;
// returns an error message, or nothing when it worked.
std::optional<std::string> WriteScreenPng(const pc::TextScreen& screen, const std::string& file);

}  // namespace frontends
