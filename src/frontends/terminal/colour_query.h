#pragma once
// Asking the terminal how many colours it has, for when its description and the environment say
// less than it can do (TERM=xterm over ssh, where COLORTERM does not travel). The questions go
// out with the first screen and nothing waits for the answers: the game starts at the level
// the environment gives, and a reply that proves a better one switches to it.
//
// Two questions, then the device attributes, which every terminal answers and which mark the
// end: a direct-colour background set and read back (DECRQSS: a terminal reports the colour
// it really took), and the RGB, Tc and colors capabilities (XTGETTCAP, where a terminal
// allows it). The background is reset before anything is drawn.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/colour_level.h"

namespace frontends {

// Whether the questions are worth asking: the level is below direct, DORALU_COLORS does not
// force one, the terminal is not the Linux console (whose ESC P sets its palette), and the game
// is not inside GNU screen (which converts colours by its own TERM alone).
bool ColourQueryWorthAsking(ColourLevel level, std::string_view term,
                            const std::function<const char*(const char*)>& environment);

// The bytes of the questions.
std::string ColourQuery();

// The level a reply proves, if any: direct for the background read back as set or for RGB or
// Tc, and 256, 16 or 8 for colors.
std::optional<ColourLevel> LevelFromReply(std::string_view reply);

// True for the device attributes' reply, the end of the answers.
bool IsLastReply(std::string_view reply);

}  // namespace frontends
