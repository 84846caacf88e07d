#pragma once
// The window front end's entry points, implemented in src/frontends/window/run_window.cc. The
// program entry calls them only in the window's own program, built when SDL2 was found
// (DORALU_WINDOW_ENTRY).

#include <optional>
#include <string>
#include <vector>

#include "frontends/common/options.h"
#include "frontends/common/pictures.h"
#include "pc/host.h"

namespace frontends {

// Runs the system on the emulated PC in a desktop window; returns the exit status.
int RunWindow(const Options& options);

// Writes the screen, or the part of it that area names, as the window shows it to a PNG file,
// for the headless runner's `png:` actions; returns an error message, or nothing when it worked.
std::optional<std::string> WriteScreenPng(const pc::TextScreen& screen, const PictureArea& area,
                                          const std::string& file);

// Writes the screens of a `gif:` recording as an animated GIF file, each shown for the emulated
// time until the next, the last until endUs; returns an error message, or nothing.
std::optional<std::string> WriteScreenGif(const std::vector<RecordedScreen>& frames, uint64_t endUs,
                                          const std::string& file);

}  // namespace frontends
