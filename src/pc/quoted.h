#pragma once
// Names, options and actions as messages quote them: between single quotes, every control byte
// shown as \x1b and the like, so a name that holds an escape sequence cannot retitle or clear
// the terminal that shows the message.

#include <string>
#include <string_view>

namespace pc {

std::string Quoted(std::string_view text);

}  // namespace pc
