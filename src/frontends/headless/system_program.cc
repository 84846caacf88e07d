/*
 * Adapts doralu::RunProgram to the Program signature, passing its status through.
 */
#include "core/program/run_program.h"
#include "frontends/headless/headless_runner.h"

namespace frontends {

int SystemProgram(pc::Machine& machine) {
  return doralu::RunProgram(machine);
}

}  // namespace frontends
