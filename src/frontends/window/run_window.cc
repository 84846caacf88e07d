// The window front end's entry point: the game on a live emulated PC in a desktop window.

#include <cstdio>

#include "frontends/common/run_window.h"
#include "frontends/common/start_program.h"
#include "frontends/window/window_host.h"
#include "frontends/window/window_icon.h"
#include "pc/machine.h"
#include "program/run_program.h"

namespace frontends {

int RunWindow(const Options& options) {
  std::string error;
  WindowOptions windowOptions;
  windowOptions.aspect43 = options.aspect43;
  windowOptions.fullscreen = options.fullscreen;
  windowOptions.scaling = options.scaling;
  windowOptions.rememberSize = true;
  windowOptions.icon = DrawBellIcon();
  std::unique_ptr<WindowHost> host = WindowHost::Open(windowOptions, error);
  if (!host) {
    std::fprintf(stderr, "doralu: %s\n", error.c_str());
    return 1;
  }
  pc::MachineConfig config = options.machine;
  config.clock = pc::ClockMode::Live;
  pc::Machine machine(config);
  const ProgramEnd end = StartProgram(machine, *host, doralu::RunProgram);
  host->Close();
  std::fputs(EndReport(machine, end).c_str(), stderr);
  return end.status;
}

}  // namespace frontends
