#include "core/run_program.h"

namespace doralu {

int RunProgram(pc::Machine& /*machine*/) {
  return 0;
}

}  // namespace doralu
