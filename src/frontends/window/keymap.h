#pragma once
// The PC keyboard behind the window: SDL's host keys become the set-1 scan codes of a PC
// keyboard (frontends/common/bios_keyboard.h makes the key words).

#include <SDL_scancode.h>

#include "frontends/common/bios_keyboard.h"

namespace frontends {

PcKey PcKeyOf(SDL_Scancode code);

// Ctrl-Break: Ctrl with Pause/Break or with Scroll Lock.
bool IsCtrlBreak(SDL_Scancode code, const ShiftState& shift);

}  // namespace frontends
