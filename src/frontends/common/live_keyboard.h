#pragma once
// The PC keyboard of a live front end (window, web page): the host's key edges and shift state
// become what the keyboard and its BIOS store. Held keys repeat at the keyboard's own pace in
// emulated time, Alt with keypad digits types a character code, Ctrl-Break reaches the BIOS's
// break handling, and Ins toggles the insert state.

#include <cstdint>

#include "frontends/common/bios_keyboard.h"
#include "frontends/common/typematic.h"

namespace pc {
class Machine;
}

namespace frontends {

class LiveKeyboard {
 public:
  // The host fills in the shift state it sees, then calls SyncShiftFlags.
  ShiftState& shift() { return shift_; }
  // Writes the BIOS's shift flag byte when it changed.
  void SyncShiftFlags(pc::Machine& machine);

  // A key went down (the host's own repeats are to be left out); ctrlBreak: the host's key and
  // shift state make Ctrl-Break.
  void Press(pc::Machine& machine, PcKey key, bool ctrlBreak);
  void Release(pc::Machine& machine, PcKey key);
  // The focus went elsewhere: the key-up events will not come.
  void ReleaseAll() { typematic_.ReleaseAll(); }

  // Stores the held key's repeat when one is due; true when it did.
  bool Repeat(pc::Machine& machine, uint64_t nowUs);
  // When the next repeat is due, or UINT64_MAX.
  uint64_t NextRepeatUs() const { return typematic_.NextUs(); }

 private:
  ShiftState shift_;
  uint8_t shownShiftFlags_ = 0xFF;
  Typematic typematic_;
  AltKeypadEntry altKeypad_;
};

}  // namespace frontends
