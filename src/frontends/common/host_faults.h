#pragma once
// What the host refused that the game could only show as a disk error (a directory named
// ZEL.DAT behind an endless "Door Open/Write Protect" box, say), said on standard error once
// the program has ended and the screen is the user's again.

#include <cstdio>
#include <string>

#include "pc/machine.h"

namespace frontends {

inline void PrintHostFaults(const pc::Machine& machine) {
  for (const std::string& fault : machine.hostFaults())
    std::fprintf(stderr, "doralu: %s\n", fault.c_str());
}

}  // namespace frontends
