// Devices still to come: the interval timer, DOS and the mouse driver answer nothing yet.
#include "pc/devices.h"
namespace pc {
void Timer::Reset() {}
void Mouse::Reset() {}
void InstallDos(Machine&) {}
void InstallMouse(Machine& m) {
  SetVector(m, 0x33, FarPtr{});
}
uint8_t TimerPortRead(Machine&, uint16_t) {
  return 0xFF;
}
void TimerPortWrite(Machine&, uint16_t, uint8_t) {}
void MouseHostMove(Machine&, int, int, uint8_t) {}
void MouseRemovePointer(Machine&) {}
}  // namespace pc
namespace pc {
bool DiskAccess(Machine&, DiskOp) {
  return true;
}
}  // namespace pc
