#pragma once
// The PC keyboard behind a web page: a DOM KeyboardEvent's `code` names the physical key
// (the same whatever the layout), which becomes the set-1 scan code of a PC keyboard
// (frontends/common/bios_keyboard.h makes the key words).

#include <string_view>

#include "frontends/common/bios_keyboard.h"

namespace frontends {

// The PC key at that place of the keyboard, or scan 0 when the PC keyboard has none.
PcKey PcKeyOfDomCode(std::string_view code);

// Ctrl-Break: Ctrl with Pause/Break or with Scroll Lock.
bool IsDomCtrlBreak(std::string_view code, const ShiftState& shift);

}  // namespace frontends
