#pragma once
// How many colours the terminal can show, decided from its description and from what the
// terminal says about itself in the environment, best first: direct colour (24-bit), the
// 256-colour palette, the 16 ANSI colours, the 8, or none. DORALU_COLORS forces a level.

#include <functional>
#include <string>

namespace frontends {

enum class ColourLevel : unsigned char { Direct, Colors256, Colors16, Colors8, Mono };

// What the terminal's description says: its number of colours (-1 none) and whether it takes
// 24-bit colour (the RGB or Tc flag).
struct DescribedColours {
  int colours = -1;
  bool direct = false;
};

struct ColourChoice {
  ColourLevel level = ColourLevel::Mono;
  std::string error;  // a DORALU_COLORS value that names no level
};

// environment: getenv or a stand-in; it returns nullptr for an unset variable.
ColourChoice ChooseColourLevel(const DescribedColours& described,
                               const std::function<const char*(const char*)>& environment);

// "direct", "256", "16", "8", "mono": the names DORALU_COLORS takes.
const char* ColourLevelName(ColourLevel level);

}  // namespace frontends
