#pragma once
// The program's top level: the DOS check, then game after game until the player leaves.

namespace pc {
class Machine;
}

namespace doralu {

// Runs the program on `machine` until it ends and returns its exit status: 0 when the player
// leaves, 1 when DOS is too old or memory too small.
int RunProgram(pc::Machine& machine);

}  // namespace doralu
