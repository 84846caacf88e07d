// The mouse driver on INT 33h. Every operation is a no-op with zero outputs until MouseReset
// has found a driver.
#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

namespace {

// Sends each request to the driver with the function number in AX and up to three arguments in BX,
// CX and DX, and hands back the registers it returns. MouseReset has to come first, because it
// sets the presence flag that the other operations test before they call the driver. Positions are
// passed in the driver's own units, while the window is given in character cells counted from 1
// and converted here.
pc::Regs MouseDriver(pc::Machine& m, uint16_t function, uint16_t bx = 0, uint16_t cx = 0,
                     uint16_t dx = 0) {
  pc::Regs r;
  r.ax = function;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.Interrupt(0x33, r);
  return r;
}

}  // namespace

void ServiceLibrary::MouseReset(bool& present) {
  // No driver hooked INT 33h: calling through an empty vector would crash a PC.
  if (machine_.PeekWord(0, 0x33 * 4) == 0) {
    present = false;
    mousePresent = false;
    return;
  }
  pc::Regs r = MouseDriver(machine_, 0);
  // The driver answers FFFFh when it is installed and 0 when it is not. The caller gets present,
  // but later calls go by mousePresent.
  present = r.ax == 0xFFFF;
  mousePresent = (r.ax & 0xFF) != 0;
}

void ServiceLibrary::MouseShow() {
  if (mousePresent) MouseDriver(machine_, 1);
}

void ServiceLibrary::MouseHide() {
  if (mousePresent) MouseDriver(machine_, 2);
}

void ServiceLibrary::MouseGetState(int& x, int& y, int& buttons) {
  x = y = buttons = 0;
  if (!mousePresent) return;
  pc::Regs r = MouseDriver(machine_, 3);
  x = r.cx;
  y = r.dx;
  // Keeps the bits of the left, right and middle buttons.
  buttons = r.bx & 7;
}

void ServiceLibrary::MouseGetPresses(int button, int& status, int& count, int& x, int& y) {
  status = count = x = y = 0;
  if (!mousePresent) return;
  // The driver numbers buttons from 0, so button 1 here is its left button. Asking also clears the
  // driver's count for that button.
  pc::Regs r = MouseDriver(machine_, 5, static_cast<uint16_t>(button - 1));
  status = r.ax;
  count = r.bx;
  x = r.cx;
  y = r.dx;
}

void ServiceLibrary::MouseSetPosition(int x, int y) {
  if (mousePresent) MouseDriver(machine_, 4, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

void ServiceLibrary::MouseSetWindow(int top, int left, int bottom, int right) {
  if (!mousePresent) return;
  pc::Machine& m = machine_;
  // The driver counts 640 units across in text modes, so a cell is 8 wide with 80 columns and 16
  // with 40. Column 11 starts at 80 or at 160.
  int cellWidth = ServiceAccess::VideoMode(m).ah() == 80 ? 8 : 16;
  MouseDriver(m, 7, 0, static_cast<uint16_t>((left - 1) * cellWidth),
              static_cast<uint16_t>((right - 1) * cellWidth));
  int cellHeight = 8;
  // The byte at 40h:84h holds the rows minus one and is filled in by an EGA or later BIOS, hence
  // the test before it. 50 rows give 49 and pass; 43 rows give 42 and do not.
  if (!ServiceAccess::CrtIsMonochrome(m) && ServiceAccess::EgaBiosAnswers(m) &&
      m.Peek(0x40, 0x84) > 42) {
    pc::Regs dos;
    dos.ax = 0x3000;
    m.Interrupt(0x21, dos);
    // AL is the major DOS version. With 7 units a row, row 50 starts at 343 instead of 392.
    if (dos.al() >= 10) cellHeight = 7;
  }
  MouseDriver(m, 8, 0, static_cast<uint16_t>((top - 1) * cellHeight),
              static_cast<uint16_t>((bottom - 1) * cellHeight));
}

void ServiceLibrary::MouseSetTextCursor(int foreground, int background) {
  if (!mousePresent) return;
  // The pointer cell is (cell AND screen mask) XOR pointer mask; the high bytes act on the
  // attribute, and the character stays as it is.
  uint16_t screenMask = 0x00FF;
  uint16_t pointerMask = 0x0000;
  // -1 keeps the cell's own colour and -2 inverts its three colour bits; another value replaces
  // the colour. Foreground 4 on background 1 leaves the screen mask at 00FFh and makes the pointer
  // mask 1400h, so the attribute becomes 14h.
  if (foreground == -1) {
    screenMask |= 0x0F00;
  } else if (foreground == -2) {
    screenMask |= 0x0700;
    pointerMask |= 0x0700;
  } else {
    pointerMask |= static_cast<uint16_t>((foreground & 0xFF) << 8);
  }
  if (background == -1) {
    screenMask |= 0xF000;
  } else if (background == -2) {
    screenMask |= 0x7000;
    pointerMask |= 0x7000;
  } else {
    pointerMask |= static_cast<uint16_t>((background & 7) << 12);
  }
  MouseDriver(machine_, 0x0A, 0, screenMask, pointerMask);
}

// m1 carries the function number in and AX out. Results are unsigned 16-bit values, so FFFFh comes
// back as 65535 and not as -1.
void ServiceLibrary::MouseCall(int& m1, int& m2, int& m3, int& m4) {
  if (!mousePresent) {
    m1 = m2 = m3 = m4 = 0;
    return;
  }
  pc::Regs r = MouseDriver(machine_, static_cast<uint16_t>(m1), static_cast<uint16_t>(m2),
                           static_cast<uint16_t>(m3), static_cast<uint16_t>(m4));
  m1 = r.ax;
  m2 = r.bx;
  m3 = r.cx;
  m4 = r.dx;
}

}  // namespace doralu
