// The window front end's entry point: the game on a live emulated PC in a desktop window.

#include <signal.h>

#include <cstdio>

#include "frontends/common/ending_signals.h"
#include "frontends/common/recording.h"
#include "frontends/common/run_window.h"
#include "frontends/common/start_program.h"
#include "frontends/window/window_host.h"
#include "frontends/window/window_icon.h"
#include "pc/live_clock.h"
#include "pc/machine.h"
#include "program/run_program.h"

namespace frontends {
namespace {

// Stopped (Ctrl-Z in the terminal it was started from, kill -STOP) and continued, the game goes
// on where it stood: the time away is no time for the emulated clock.
void OnContinue(int) {
  pc::LiveClock::NoteContinued();
}

}  // namespace

int RunWindow(const Options& options) {
  InstallSignalHandler(SIGCONT, OnContinue);
  // SIGTERM, SIGHUP, Ctrl-C end the game as in the terminal: the recording gets its end line.
  EndLiveGameOnSignals();
  std::string error;
  pc::MachineConfig config = options.machine;
  std::unique_ptr<RecordingWriter> recording;
  if (!StartLiveRecording(options.recordFile, config, recording)) return 2;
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
  config.clock = pc::ClockMode::Live;
  pc::Machine machine(config);
  if (recording) recording->Watch(machine.inputStepCell(), machine.emulatedUsCell());
  const ProgramEnd end = StartProgram(machine, *host, doralu::RunProgram);
  if (recording) recording->End(machine.inputStep(), machine.inputUs());
  host->Close();
  std::fputs(EndReport(machine, end).c_str(), stderr);
  return end.status;
}

}  // namespace frontends
