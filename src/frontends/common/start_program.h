#pragma once
// Starting the program on a machine, one way for every front end (terminal, window, page,
// headless runner): the host is attached for the run and detached after it, whatever ends it,
// and the end is caught: the program's own exit status, a PowerOff's (the host or DOS switched
// the machine off), or kExitFailure with a message for any other exception, which would
// otherwise end the process through std::terminate with the window or the terminal still
// taken. The program comes as a callback, as the front ends may not call the game's layers.

#include <functional>
#include <string>

#include "pc/host.h"

namespace pc {
class Machine;
}

namespace frontends {

// What runs on the machine: the system's program, or a stand-in for tests.
using Program = std::function<int(pc::Machine&)>;

struct ProgramEnd {
  enum class How { Returned, PoweredOff, Failed };
  How how = How::Returned;
  int status = 0;       // the exit status the front end ends with
  std::string failure;  // Failed: what went wrong, "the program failed: ..."
};

ProgramEnd StartProgram(pc::Machine& machine, pc::Host& host, const Program& program);

// What a front end says once the program has ended and the screen is the user's again (on
// standard error, or the page's message): the failure, and what the host refused that the
// game could only show as a disk error (a directory named ZEL.DAT behind an endless "Door
// Open/Write Protect" box, say). A line each, "doralu: " first; empty when there is nothing.
std::string EndReport(const pc::Machine& machine, const ProgramEnd& end);

}  // namespace frontends
