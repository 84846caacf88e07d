// The window front end's entry points: the game on a live emulated PC in a desktop window, and
// the pictures of the screen for the headless runner.

#include <cstdio>

#include "frontends/common/host_faults.h"
#include "frontends/common/run_window.h"
#include "frontends/pictures/gif_writer.h"
#include "frontends/pictures/png_writer.h"
#include "frontends/window/window_host.h"
#include "pc/machine.h"
#include "program/run_program.h"

namespace frontends {

int RunWindow(const Options& options) {
  std::string error;
  WindowOptions windowOptions;
  windowOptions.aspect43 = options.aspect43;
  std::unique_ptr<WindowHost> host = WindowHost::Open(windowOptions, error);
  if (!host) {
    std::fprintf(stderr, "doralu: %s\n", error.c_str());
    return 1;
  }
  pc::MachineConfig config = options.machine;
  config.clock = pc::ClockMode::Live;
  pc::Machine machine(config);
  machine.SetHost(host.get());
  int status = 0;
  try {
    status = doralu::RunProgram(machine);
  } catch (const pc::PowerOff& off) {
    status = off.exitCode;
  }
  machine.SetHost(nullptr);
  host->Close();
  PrintHostFaults(machine);
  return status;
}

std::optional<std::string> WriteScreenPng(const pc::TextScreen& screen, const PictureArea& area,
                                          const std::string& file) {
  std::string error;
  // Pictures show the blinking things in their visible phase.
  if (!SaveScreenPng(file, screen, 0, error, area)) return error;
  return std::nullopt;
}

std::optional<std::string> WriteScreenGif(const std::vector<RecordedScreen>& frames, uint64_t endUs,
                                          const std::string& file) {
  std::string error;
  if (!SaveScreenGif(file, frames, endUs, error)) return error;
  return std::nullopt;
}

}  // namespace frontends
