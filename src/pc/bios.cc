// The system BIOS: the vector table at power-on, the BIOS data area fields the BIOS keeps
// (equipment word, memory size, keyboard type), the equipment and memory services (INT 11h,
// INT 12h) and the time of day (INT 1Ah) over the tick count at 46Ch. The real-time clock
// functions of INT 1Ah and the rest of the BIOS are left out: nothing here uses them.

#include "pc/devices.h"

namespace pc {

namespace {

constexpr FarPtr kIret{kBiosSegment, 0xFF53};
constexpr FarPtr kInt11{kBiosSegment, 0xF84D};
constexpr FarPtr kInt12{kBiosSegment, 0xF841};
constexpr FarPtr kInt1A{kBiosSegment, 0xFE6E};

// INT 11h: equipment list.
void Int11(Machine& m, Regs& r) {
  r.ax = m.devices().mem.GetWord(bda::kEquipment);
}

// INT 12h: memory size in KB.
void Int12(Machine& m, Regs& r) {
  r.ax = m.devices().mem.GetWord(bda::kMemoryKB);
}

// INT 1Ah: time of day.
void Int1A(Machine& m, Regs& r) {
  auto& d = m.devices();
  switch (r.ah()) {
    case 0x00: {  // read the tick count; AL tells (and clears) the midnight flag
      SyncTicks(m);
      uint32_t count = d.mem.GetDword(bda::kTickCount);
      r.cx = HighWord(count);
      r.dx = LowWord(count);
      r.setAl(d.mem.Get(bda::kMidnight));
      d.mem.Set(bda::kMidnight, 0);
      // Polled without a change: the next reading will be the next tick's.
      if (d.int1aSeen == d.syncedTick) {
        m.Idle({NextTickUs(m), KeyRead::None});
        SyncTicks(m);
      } else {
        d.int1aSeen = d.syncedTick;
      }
      break;
    }
    case 0x01: {  // set the tick count from CX:DX
      SyncTicks(m);
      uint32_t count = (uint32_t{r.cx} << 16) | r.dx;
      d.mem.SetDword(bda::kTickCount, count % kTicksPerDay);
      d.mem.Set(bda::kMidnight, 0);
      break;
    }
    default: r.carry = true; break;
  }
}

}  // namespace

void InstallBios(Machine& m) {
  auto& d = m.devices();
  RegisterService(m, kIret, [](Regs&) {});
  for (int v = 0; v < 256; ++v) SetVector(m, static_cast<uint8_t>(v), kIret);
  RegisterService(m, kInt11, [&m](Regs& r) { Int11(m, r); });
  RegisterService(m, kInt12, [&m](Regs& r) { Int12(m, r); });
  RegisterService(m, kInt1A, [&m](Regs& r) { Int1A(m, r); });
  SetVector(m, 0x11, kInt11);
  SetVector(m, 0x12, kInt12);
  SetVector(m, 0x1A, kInt1A);
  // INT 1Bh (Ctrl-Break) stays on the BIOS's bare IRET: the BIOS itself only stores 0000h.

  // One diskette drive (bit 0), one serial port (bits 9-11), one printer (bits 14-15); the
  // initial video mode (bits 4-5) is the adapter's: 10b colour 80 x 25, 11b monochrome.
  uint16_t equipment = 0x4201 | (d.video.traits().biosMode == 7 ? 0x30 : 0x20);
  d.mem.SetWord(bda::kEquipment, equipment);
  d.mem.SetWord(bda::kMemoryKB, d.config.memoryKB);
  d.mem.Set(bda::kKeyboardType, d.config.enhancedKeyboard ? 0x10 : 0x00);
}

}  // namespace pc
