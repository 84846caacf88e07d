#include "pc/power_cut.h"

#include "pc/devices.h"

namespace pc {

void CutPowerAtFileOperation(Machine& machine, int n) {
  machine.devices().dos.powerCutIn = n > 0 ? n : 0;
}

void FileOperationPoint(Machine& machine) {
  NoteOtherWork(machine);  // a loop that reads a file does more than poll its input
  int& left = machine.devices().dos.powerCutIn;
  if (left == 0) return;
  if (--left == 0) throw PowerOff{kPowerCutExitCode};
}

}  // namespace pc
