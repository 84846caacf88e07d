/*
 * Runs a program callback with a host attached to the machine and turns whatever ends it into a
 * ProgramEnd, which EndReport later words together with the machine's host faults.
 */
#include "frontends/common/start_program.h"

#include <exception>

#include "frontends/common/exit_status.h"
#include "pc/machine.h"

namespace frontends {

ProgramEnd StartProgram(pc::Machine& machine, pc::Host& host, const Program& program) {
  // The destructor detaches at the return below, after any handler has run, so a machine used
  // after the run no longer points at the host.
  struct Attached {
    pc::Machine& machine;
    Attached(pc::Machine& m, pc::Host& h) : machine(m) { machine.SetHost(&h); }
    ~Attached() { machine.SetHost(nullptr); }
  } attached(machine, host);
  ProgramEnd end;
  try {
    end.status = program(machine);
  } catch (const pc::PowerOff& off) {
    end.how = ProgramEnd::How::PoweredOff;
    end.status = off.exitCode;
  } catch (const std::exception& e) {
    end.how = ProgramEnd::How::Failed;
    end.status = kExitFailure;
    end.failure = std::string("the program failed: ") + e.what();
  } catch (...) {
    end.how = ProgramEnd::How::Failed;
    end.status = kExitFailure;
    end.failure = "the program failed";
  }
  return end;
}

std::string EndReport(const pc::Machine& machine, const ProgramEnd& end) {
  std::string report;
  // Only a Failed end sets failure; host faults are listed after a normal return or a power-off
  // too.
  if (!end.failure.empty()) report += "doralu: " + end.failure + "\n";
  for (const std::string& fault : machine.hostFaults()) report += "doralu: " + fault + "\n";
  return report;
}

}  // namespace frontends
