// The keyboard BIOS (INT 16h) over the type-ahead ring in the BIOS data area: 16 words at
// 41Eh-43Dh between the start and end pointers at 480h/482h, with the head (next key to read)
// at 41Ah and the tail (next free word) at 41Ch, so the ring holds at most 15 keys. A key word
// is the scan code in the high byte and the character code in the low byte. The host's key
// presses go in at the tail; the program reads at the head.

#include "pc/devices.h"

namespace pc {

namespace {

constexpr FarPtr kInt16{kBiosSegment, 0xE82E};

uint16_t NextSlot(Memory& mem, uint16_t slot) {
  slot = static_cast<uint16_t>(slot + 2);
  return slot >= mem.GetWord(bda::kKeyBufferEnd) ? mem.GetWord(bda::kKeyBufferStart) : slot;
}

// The standard functions hide the enhanced keyboard's E0h prefix of the grey keys.
uint16_t Standard(uint16_t key) {
  if ((key & 0xFF) == 0xE0 && (key >> 8) != 0) return key & 0xFF00;
  return key;
}

// INT 16h: keyboard BIOS.
void Int16(Machine& m, Regs& r) {
  auto& d = m.devices();
  uint16_t key = 0;
  switch (r.ah()) {
    case 0x00:  // read key, waiting for one
    case 0x10:  // read key (enhanced keyboard), waiting for one
      while (!KeyBufferPop(m, key)) KeyboardEmpty(m, KeyRead::Blocking);
      r.ax = r.ah() == 0x00 ? Standard(key) : key;
      break;
    case 0x01:    // check for keystroke: ZF clear and AX = the key, which stays in the buffer
    case 0x11: {  // check for keystroke (enhanced keyboard)
      NotePoll(m);
      bool found = KeyBufferPeek(m, key);
      if (!found) {
        KeyboardEmpty(m, KeyRead::Peek);
        found = KeyBufferPeek(m, key);
      }
      r.zero = !found;
      if (found) r.ax = r.ah() == 0x01 ? Standard(key) : key;
      break;
    }
    case 0x02:  // shift flags
      NotePoll(m);
      r.setAl(d.mem.Get(bda::kShiftFlags));
      break;
    case 0x05:  // store key CX in the buffer: AL = 0 stored, 1 full
      r.setAl(KeyBufferPush(m, r.cx) ? 0 : 1);
      break;
    case 0x12:  // extended shift flags
      NotePoll(m);
      r.setAl(d.mem.Get(bda::kShiftFlags));
      r.setAh(d.mem.Get(bda::kShiftFlags + 1));
      break;
    default: break;
  }
}

}  // namespace

bool KeyBufferPeek(Machine& m, uint16_t& key) {
  auto& mem = m.devices().mem;
  uint16_t head = mem.GetWord(bda::kKeyHead), tail = mem.GetWord(bda::kKeyTail);
  if (head == tail) return false;
  key = mem.GetWord(0x400u + head);
  return true;
}

bool KeyBufferPop(Machine& m, uint16_t& key) {
  auto& mem = m.devices().mem;
  if (!KeyBufferPeek(m, key)) return false;
  mem.SetWord(bda::kKeyHead, NextSlot(mem, mem.GetWord(bda::kKeyHead)));
  return true;
}

bool KeyBufferPush(Machine& m, uint16_t key) {
  auto& mem = m.devices().mem;
  uint16_t tail = mem.GetWord(bda::kKeyTail);
  uint16_t next = NextSlot(mem, tail);
  if (next == mem.GetWord(bda::kKeyHead)) return false;
  mem.SetWord(0x400u + tail, key);
  mem.SetWord(bda::kKeyTail, next);
  return true;
}

void KeyboardEmpty(Machine& m, KeyRead kind) {
  auto& d = m.devices();
  if (kind == KeyRead::Blocking) {
    m.Idle({kNever, KeyRead::Blocking});
    return;
  }
  // One empty poll only lets the host pump its input; polls in a row with nothing else in
  // between (each counts one unit of activity) wait for the next tick.
  bool again = d.activity == d.keyboard.peekMark + 1;
  QuietPollIdle(m, {again ? NextTickUs(m) : d.clock.Now(), kind});
  d.keyboard.peekMark = d.activity;
}

void InstallKeyboard(Machine& m) {
  auto& mem = m.devices().mem;
  mem.SetWord(bda::kKeyBufferStart, 0x1E);
  mem.SetWord(bda::kKeyBufferEnd, 0x3E);
  mem.SetWord(bda::kKeyHead, 0x1E);
  mem.SetWord(bda::kKeyTail, 0x1E);
  RegisterService(m, kInt16, [&m](Regs& r) { Int16(m, r); });
  SetVector(m, 0x16, kInt16);
}

}  // namespace pc
