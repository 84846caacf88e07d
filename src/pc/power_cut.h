#pragma once
// A power cut at a chosen file operation, for tests of what a program leaves on the disk when
// the machine dies in the middle of its work. Every DOS file function and every console file
// call is one operation; the cut comes before the operation it falls on, which then never
// happens, and switches the machine off (PowerOff with kPowerCutExitCode).

namespace pc {

class Machine;

inline constexpr int kPowerCutExitCode = 99;

// Cuts the power at the nth file operation from now (1: the next one); 0 disarms.
void CutPowerAtFileOperation(Machine& machine, int n);

// The file layer calls this before each file operation.
void FileOperationPoint(Machine& machine);

}  // namespace pc
