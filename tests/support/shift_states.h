#pragma once
// Shift states for the keyboard tables' tests, written as letters: s Shift, c Ctrl, a Alt,
// C Caps Lock, N Num Lock ("sN" is Shift with Num Lock on).

#include <string_view>

#include "frontends/common/bios_keyboard.h"

namespace doralu::testing {

inline frontends::ShiftState ShiftStateOf(std::string_view mods) {
  frontends::ShiftState s;
  for (const char m : mods) {
    switch (m) {
      case 's': s.shift = s.leftShift = true; break;
      case 'c': s.ctrl = true; break;
      case 'a': s.alt = true; break;
      case 'C': s.capsLock = true; break;
      case 'N': s.numLock = true; break;
    }
  }
  return s;
}

}  // namespace doralu::testing
