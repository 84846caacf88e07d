/*
 * Hands the machine to doralu::RunProgram and passes its result back.
 */
#include "frontends/headless/headless_runner.h"
#include "program/run_program.h"

namespace frontends {

int SystemProgram(pc::Machine& machine) {
  return doralu::RunProgram(machine);
}

}  // namespace frontends
