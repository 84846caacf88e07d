// The terminal front end: the game in the terminal it was started from.

#include <cstdio>
#include <exception>
#include <string>

#include "frontends/common/host_faults.h"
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
  if (!host.Open(error)) {
    std::fprintf(stderr, "doralu: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  pc::Machine machine(options.machine);
  try {
    machine.SetHost(&host);
    status = doralu::RunProgram(machine);
  } catch (const pc::PowerOff& off) {
    status = off.exitCode;
  } catch (const std::exception& e) {
    host.Close();
    std::fprintf(stderr, "doralu: the program failed: %s\n", e.what());
    return 3;
  } catch (...) {
    host.Close();
    std::fputs("doralu: the program failed\n", stderr);
    return 3;
  }
  machine.SetHost(nullptr);
  host.Close();
  PrintHostFaults(machine);
  if (host.lost()) {
    std::fputs("doralu: the terminal went away\n", stderr);
    return 1;
  }
  return status;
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
