#include <cstdio>

#include "frontends/terminal/run_terminal.h"

namespace frontends {

int RunTerminal(const Options&) {
  std::fputs("doralu: the terminal front end is not built yet; try --headless\n", stderr);
  return 1;
}

}  // namespace frontends
