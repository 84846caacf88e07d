#pragma once
// The PC keyboard as every live front end has it: a key is a set-1 scan code of the PC
// keyboard, and the BIOS turns a scan code and the shift state into the key word the program
// reads (scan code in the high byte, character in the low byte).

#include <cstdint>

namespace frontends {

// A key as the PC keyboard sends it: its set-1 make code and whether it is one of the grey
// keys that come with an E0h prefix (arrows, Ins, Del, Home, End, PgUp, PgDn, keypad / and
// Enter, right Ctrl and Alt).
struct PcKey {
  uint8_t scan = 0;  // 0: the PC keyboard has no such key
  bool grey = false;
  bool operator==(const PcKey&) const = default;
};

struct ShiftState {
  bool shift = false, ctrl = false, alt = false;
  bool capsLock = false, numLock = false, scrollLock = false, insert = false;
  bool leftShift = false, rightShift = false;  // for the flag byte; shift is either of them
};

// The key word the keyboard BIOS stores for a key pressed in a shift state, 0 when it stores
// none (modifiers, lock keys and combinations the BIOS ignores). Grey keys give character 0,
// the form both the old and the extended keyboard reads return.
uint16_t BiosKeyWord(PcKey key, const ShiftState& shift);

// The shift flag byte the BIOS keeps at 0040h:0017h.
uint8_t ShiftFlagsByte(const ShiftState& shift);

// Whether a key is one the BIOS handles itself instead of storing it: shift and lock keys.
bool IsShiftKey(PcKey key);

// The keypad digit a key stands for (0-9), or -1: with Alt held the BIOS builds a character
// code from them, stored as scan code 0 when Alt is let go.
int KeypadDigit(PcKey key);

class AltKeypadEntry {
 public:
  void Digit(int digit) {
    code_ = uint8_t(code_ * 10 + digit);  // the BIOS keeps the low byte
    active_ = true;
  }
  // Alt released: the key word to store, or 0 when no digit was typed.
  uint16_t Finish() {
    const uint16_t word = active_ ? code_ : 0;
    code_ = 0;
    active_ = false;
    return word;
  }

 private:
  uint8_t code_ = 0;
  bool active_ = false;
};

}  // namespace frontends
