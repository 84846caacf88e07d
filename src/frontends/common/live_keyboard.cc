#include "frontends/common/live_keyboard.h"

#include "pc/machine.h"

namespace frontends {

void LiveKeyboard::SyncShiftFlags(pc::Machine& machine) {
  const uint8_t flags = ShiftFlagsByte(shift_);
  if (flags != shownShiftFlags_) machine.SetShiftFlags(flags);
  shownShiftFlags_ = flags;
}

void LiveKeyboard::Press(pc::Machine& machine, PcKey key, bool ctrlBreak) {
  if (shift_.alt && !shift_.ctrl && KeypadDigit(key) >= 0) {
    altKeypad_.Digit(KeypadDigit(key));
    return;
  }
  if (ctrlBreak) {
    typematic_.ReleaseAll();
    machine.PressCtrlBreak();
    return;
  }
  // Ins toggles the BIOS's insert state, on the grey key and on keypad 0 used as Ins.
  if (key.scan == 0x52 && !shift_.alt && !shift_.ctrl &&
      (key.grey || shift_.numLock == shift_.shift)) {
    shift_.insert = !shift_.insert;
    SyncShiftFlags(machine);
  }
  const uint16_t word = BiosKeyWord(key, shift_);
  if (word == 0) return;
  machine.PressKey(word);
  typematic_.Press(key, machine.nowUs());
}

void LiveKeyboard::Release(pc::Machine& machine, PcKey key) {
  typematic_.Release(key);
  // Letting Alt go ends a character code typed on the keypad.
  if (key.scan == 0x38 && !shift_.alt) {
    if (const uint16_t word = altKeypad_.Finish()) machine.PressKey(word);
  }
}

bool LiveKeyboard::Repeat(pc::Machine& machine, uint64_t nowUs) {
  const std::optional<PcKey> key = typematic_.Due(nowUs);
  if (!key) return false;
  const uint16_t word = BiosKeyWord(*key, shift_);
  if (word == 0) return false;
  machine.PressKey(word);
  return true;
}

}  // namespace frontends
