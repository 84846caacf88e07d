// The terminal front end: the game in the terminal it was started from.

#include <cstdio>
#include <exception>
#include <string>

#include "frontends/common/recording.h"
#include "frontends/common/start_program.h"
#include "frontends/terminal/lines_host.h"
#include "frontends/terminal/run_terminal.h"
#include "frontends/terminal/terminal_host.h"
#include "pc/machine.h"
#include "program/run_program.h"

namespace frontends {

namespace {

// The drawn screen's host or the plain lines' host: both open, run and hand back alike.
template <class TerminalKind>
int RunOn(TerminalKind& host, const Options& options) {
  std::string error;
  pc::MachineConfig config = options.machine;
  std::unique_ptr<RecordingWriter> recording;
  if (!StartLiveRecording(options.recordFile, config, recording)) return 2;
  if (!host.Open(error)) {
    std::fprintf(stderr, "doralu: %s\n", error.c_str());
    return 1;
  }
  pc::Machine machine(config);
  if (recording) recording->Watch(machine.inputStepCell(), machine.emulatedUsCell());
  const ProgramEnd end = StartProgram(machine, host, doralu::RunProgram);
  // The recording ends where the game did, however it ended.
  if (recording) recording->End(machine.inputStep(), machine.inputUs());
  host.Close();
  std::fputs(EndReport(machine, end).c_str(), stderr);
  if (end.how == ProgramEnd::How::Failed) return end.status;
  if (host.lost()) {
    std::fputs("doralu: the terminal went away\n", stderr);
    return 1;
  }
  return end.status;
}

}  // namespace

int RunTerminal(const Options& options) {
  if (options.lines) {
    LinesHost host(options);
    return RunOn(host, options);
  }
  TerminalHost host(options);
  return RunOn(host, options);
}

}  // namespace frontends
