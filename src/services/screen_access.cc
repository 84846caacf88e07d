// Video memory addressing, the snow-free guard and small DOS helpers shared by the library.
#include "services/screen_access.h"

#include <cstddef>

namespace doralu {

pc::Regs ServiceAccess::VideoMode(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x0F00;
  m.Interrupt(0x10, r);
  return r;
}

pc::Regs ServiceAccess::EgaInformation(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x1200;
  r.bx = 0x0010;
  m.Interrupt(0x10, r);
  return r;
}

bool ServiceAccess::EgaBiosAnswers(pc::Machine& m) {
  // BL goes in as 10h, so finding it unchanged means that no BIOS handled the call.
  return EgaInformation(m).bl() != 0x10;
}

pc::Regs ServiceAccess::DisplayCombination(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x1A00;
  m.Interrupt(0x10, r);
  return r;
}

bool ServiceAccess::CrtIsMonochrome(pc::Machine& m) {
  // The word at 40:63h is the CRT controller's port, 3B4h for monochrome and 3D4h for colour, so
  // its low byte is enough to tell them apart.
  return m.Peek(0x40, 0x63) == 0xB4;
}

void ServiceAccess::SetCursorShape(pc::Machine& m, uint16_t shape) {
  pc::Regs r;
  r.ax = 0x0100;
  r.cx = shape;
  m.Interrupt(0x10, r);
}

void ServiceAccess::SetCursorPosition(pc::Machine& m, int page, int row, int column) {
  pc::Regs r;
  r.ax = 0x0200;
  r.setBh(static_cast<uint8_t>(page));
  r.setDh(static_cast<uint8_t>(row - 1));
  r.setDl(static_cast<uint8_t>(column - 1));
  m.Interrupt(0x10, r);
}

pc::Regs ServiceAccess::CursorPosition(pc::Machine& m, int page) {
  pc::Regs r;
  r.ax = 0x0300;
  r.setBh(static_cast<uint8_t>(page));
  m.Interrupt(0x10, r);
  return r;
}

// Everything is read afresh from the BIOS and its data area, so the target follows a mode or page
// change made since the last call. It describes the screen only until the next such change.
ScreenTarget ServiceAccess::BiosGeometryOnPage(pc::Machine& m, int page) {
  pc::Regs mode = VideoMode(m);
  ScreenTarget t;
  uint32_t segment = CrtIsMonochrome(m) ? 0xB000 : 0xB800;
  int columns = mode.ah();
  t.stride = 2 * columns;
  if (page == 255) page = mode.bh();
  uint32_t pageSize = m.PeekWord(0x40, 0x4C);
  // The page offset goes into the segment in whole paragraphs.
  segment += static_cast<uint32_t>(page) * (pageSize / 16);
  t.base = (segment << 4) & 0xFFFFF;
  t.guard = !CrtIsMonochrome(m) && !EgaBiosAnswers(m);
  // The status port lies 6 above the controller's port: 3D4h gives 3DAh, 3B4h gives 3BAh.
  t.statusPort = static_cast<uint16_t>(m.PeekWord(0x40, 0x63) + 6);
  return t;
}

ScreenTarget ServiceAccess::BiosGeometry(pc::Machine& m, bool activePage) {
  return BiosGeometryOnPage(m, activePage ? 255 : 0);
}

// The result is kept in the library object and FixedGeometry asks for it only while fixedDecided_
// is false, so a later change of the equipment word does not move the group's segment.
void ServiceAccess::DecideFixedSegment(ServiceLibrary& lib) {
  const bool mono = (lib.machine_.PeekWord(0x40, 0x10) & 0x30) == 0x30;
  lib.fixedMonochrome_ = mono;
  lib.fixedSegment_ = mono ? 0xB000 : 0xB800;
  lib.fixedDecided_ = true;
}

void ServiceAccess::PutCell(pc::Machine& m, const ScreenTarget& t, uint32_t address, int ch,
                            int attr) {
  Access(m, t, [&] {
    m.WriteByte(address, static_cast<uint8_t>(ch));
    // The attribute is the odd byte after the character. Both writes sit inside one access, so a
    // cell costs a single retrace wait.
    if (attr >= 0 && attr != KEEP_ATTRIBUTES) m.WriteByte(address + 1, static_cast<uint8_t>(attr));
  });
}

void ServiceAccess::PutAttr(pc::Machine& m, const ScreenTarget& t, uint32_t address, int attr) {
  // No value is special here, unlike in PutCell: a negative attr or KEEP_ATTRIBUTES is cut to its
  // low byte and written.
  Access(m, t, [&] { m.WriteByte(address + 1, static_cast<uint8_t>(attr)); });
}

void ServiceAccess::PutWord(pc::Machine& m, const ScreenTarget& t, uint32_t address,
                            uint16_t word) {
  Access(m, t, [&] { m.WriteWord(address, word); });
}

uint16_t ServiceAccess::GetWord(pc::Machine& m, const ScreenTarget& t, uint32_t address) {
  uint16_t word = 0;
  Access(m, t, [&] { word = m.ReadWord(address); });
  return word;
}

pc::FarPtr ServiceAccess::GetVector(pc::Machine& m, uint8_t vector) {
  pc::Regs r;
  // DOS takes the function in AH and the vector number in AL, so OR-ing the two fills both; vector
  // 24h gives 3524h.
  r.ax = static_cast<uint16_t>(0x3500 | vector);
  m.Interrupt(0x21, r);
  return pc::FarPtr{r.es, r.bx};
}

void ServiceAccess::SetVector(pc::Machine& m, uint8_t vector, pc::FarPtr handler) {
  pc::Regs r;
  r.ax = static_cast<uint16_t>(0x2500 | vector);
  r.ds = handler.segment;
  r.dx = handler.offset;
  m.Interrupt(0x21, r);
}

// DOS keeps this address and writes later file search results there, so the memory at offset must
// stay reserved for as long as it is in use.
void ServiceAccess::SetDta(pc::Machine& m, uint16_t offset) {
  pc::Regs r;
  r.ax = 0x1A00;
  r.ds = m.dataSegment();
  r.dx = offset;
  m.Interrupt(0x21, r);
}

bool ServiceAccess::PutName(ServiceLibrary& lib, std::string_view name) {
  // The zero byte counts too: 79 characters fit and 80 do not. A name that is refused leaves the
  // buffer as it was.
  if (name.size() + 1 > static_cast<size_t>(kNameBufferSize)) return false;
  pc::Machine& m = lib.machine_;
  uint16_t seg = m.dataSegment();
  for (size_t i = 0; i < name.size(); ++i)
    m.Poke(seg, static_cast<uint16_t>(lib.nameBuffer_ + i), static_cast<uint8_t>(name[i]));
  // There is one buffer for each library object, so the next PutName replaces this name; the DOS
  // call that needs it has to come first.
  m.Poke(seg, static_cast<uint16_t>(lib.nameBuffer_ + name.size()), 0);
  return true;
}

}  // namespace doralu
