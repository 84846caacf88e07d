// The mouse driver (INT 33h) in text mode: virtual coordinates of 8 x 8 per cell (16 x 8 in the
// 40-column modes) on a 640 x 200 virtual screen, press and release counts per button,
// confinement, and the software text pointer. The pointer lives in video memory as the driver
// draws it: the cell under it is saved and replaced by (cell AND screen mask) XOR pointer mask,
// and put back when the pointer hides or moves, so a program that writes under a visible
// pointer sees its write undone when the pointer leaves, as on a PC. Graphics pointers, the
// hardware text cursor, event handlers and motion counters are left out.

#include <algorithm>

#include "pc/devices.h"

namespace pc {

namespace {

constexpr FarPtr kInt33{kMouseSegment, 0x0010};

int CellWidth(Machine& m) {
  return m.devices().mem.GetWord(bda::kColumns) == 40 ? 16 : 8;
}

uint32_t PointerAddress(Machine& m) {
  auto& d = m.devices();
  int columns = std::max<int>(d.mem.GetWord(bda::kColumns), 1);
  int col = std::min(d.mouse.x / CellWidth(m), columns - 1);
  int row = std::min(d.mouse.y / 8, kRows - 1);
  return VideoBase(m) + d.mem.GetWord(bda::kPageOffset) +
         static_cast<uint32_t>(row * columns + col) * 2;
}

void PutCell(Machine& m, uint32_t a, uint16_t cell) {
  auto& d = m.devices();
  auto lo = d.video.Map(a), hi = d.video.Map(a + 1);
  if (lo) d.mem.Set(*lo, LowByte(cell));
  if (hi) d.mem.Set(*hi, HighByte(cell));
  VideoChanged(m);
}

void Draw(Machine& m) {
  auto& ms = m.devices().mouse;
  if (ms.shown != 0 || ms.drawn) return;
  ms.drawnAt = PointerAddress(m);
  ms.savedCell = VideoReadCell(m, ms.drawnAt);
  PutCell(m, ms.drawnAt, static_cast<uint16_t>((ms.savedCell & ms.screenMask) ^ ms.pointerMask));
  ms.drawn = true;
}

void Redraw(Machine& m) {
  MouseRemovePointer(m);
  Draw(m);
}

void Clamp(Machine& m) {
  auto& ms = m.devices().mouse;
  int w = CellWidth(m);
  ms.x = std::clamp(ms.x, ms.minX, ms.maxX) / w * w;
  ms.y = std::clamp(ms.y, ms.minY, ms.maxY) / 8 * 8;
}

// A repeated query that finds the mouse as it was waits for the next tick.
void PollPoint(Machine& m, int query) {
  auto& d = m.devices();
  auto& ms = d.mouse;
  SyncTicks(m);
  if (ms.pollSerial[query] == ms.moveSerial && ms.pollTick[query] == d.syncedTick)
    QuietPollIdle(m, {NextTickUs(m), KeyRead::None});
  SyncTicks(m);
  ms.pollSerial[query] = ms.moveSerial;
  ms.pollTick[query] = d.syncedTick;
}

// INT 33h: mouse driver.
void Int33(Machine& m, Regs& r) {
  auto& ms = m.devices().mouse;
  switch (r.ax) {
    case 0x0000:  // reset and status: AX = FFFFh installed, BX buttons
    case 0x0021:  // software reset
      MouseRemovePointer(m);
      ms.Reset();
      Clamp(m);
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 0x0001:  // show the pointer
      if (ms.shown < 0) ++ms.shown;
      Draw(m);
      break;
    case 0x0002:  // hide the pointer
      MouseRemovePointer(m);
      --ms.shown;
      break;
    case 0x0003:  // position and buttons: BX buttons, CX x, DX y
      NotePoll(m);
      PollPoint(m, 0);
      r.bx = ms.buttons;
      r.cx = static_cast<uint16_t>(ms.x);
      r.dx = static_cast<uint16_t>(ms.y);
      break;
    case 0x0004:  // set the pointer position to CX, DX
      ms.x = static_cast<int16_t>(r.cx);
      ms.y = static_cast<int16_t>(r.dx);
      Clamp(m);
      ++ms.moveSerial;
      Redraw(m);
      break;
    case 0x0005:    // press information of button BX: AX buttons, BX count, CX, DX where
    case 0x0006: {  // release information of button BX
      if (r.bx > 2) break;
      NotePoll(m);
      auto& c = ms.counts[r.bx];
      if (r.ax == 0x0005) PollPoint(m, 1 + r.bx);
      bool press = r.ax == 0x0005;
      r.ax = ms.buttons;
      r.cx = press ? c.pressX : c.releaseX;
      r.dx = press ? c.pressY : c.releaseY;
      r.bx = press ? c.presses : c.releases;
      (press ? c.presses : c.releases) = 0;
      break;
    }
    case 0x0007:    // horizontal range CX..DX
    case 0x0008: {  // vertical range CX..DX
      int lo = static_cast<int16_t>(r.cx), hi = static_cast<int16_t>(r.dx);
      if (lo > hi) std::swap(lo, hi);
      (r.ax == 0x0007 ? ms.minX : ms.minY) = lo;
      (r.ax == 0x0007 ? ms.maxX : ms.maxY) = hi;
      Clamp(m);
      Redraw(m);
      break;
    }
    case 0x000A:  // text pointer: BX = 0 software with screen mask CX, pointer mask DX
      if (r.bx != 0) break;
      MouseRemovePointer(m);
      ms.screenMask = r.cx;
      ms.pointerMask = r.dx;
      Draw(m);
      break;
    case 0x000B:  // motion counters: none kept
      r.cx = r.dx = 0;
      break;
    case 0x000F:  // mickeys per 8 pixels
      ms.mickeyX = r.cx;
      ms.mickeyY = r.dx;
      break;
    default: break;
  }
}

}  // namespace

void Mouse::Reset() {
  bool keepInstalled = installed;
  uint64_t serial = moveSerial;
  *this = Mouse{};
  installed = keepInstalled;
  moveSerial = serial + 1;
}

void MouseRemovePointer(Machine& m) {
  auto& ms = m.devices().mouse;
  if (!ms.drawn) return;
  PutCell(m, ms.drawnAt, ms.savedCell);
  ms.drawn = false;
}

void MouseHostMove(Machine& m, int x, int y, uint8_t buttons) {
  auto& ms = m.devices().mouse;
  if (!ms.installed) return;
  int oldX = ms.x, oldY = ms.y;
  ms.x = x;
  ms.y = y;
  Clamp(m);
  buttons &= 7;
  for (int b = 0; b < 3; ++b) {
    bool was = ms.buttons & (1 << b), is = buttons & (1 << b);
    auto& c = ms.counts[b];
    if (is && !was) {
      ++c.presses;
      c.pressX = static_cast<uint16_t>(ms.x);
      c.pressY = static_cast<uint16_t>(ms.y);
    } else if (was && !is) {
      ++c.releases;
      c.releaseX = static_cast<uint16_t>(ms.x);
      c.releaseY = static_cast<uint16_t>(ms.y);
    }
  }
  bool changed = buttons != ms.buttons || ms.x != oldX || ms.y != oldY;
  ms.buttons = buttons;
  if (!changed) return;
  ++ms.moveSerial;
  if (ms.x != oldX || ms.y != oldY) Redraw(m);
}

void InstallMouse(Machine& m) {
  if (!m.devices().mouse.installed) {
    SetVector(m, 0x33, FarPtr{});  // no driver: the vector is 0000:0000
    return;
  }
  RegisterService(m, kInt33, [&m](Regs& r) { Int33(m, r); });
  SetVector(m, 0x33, kInt33);
}

}  // namespace pc
