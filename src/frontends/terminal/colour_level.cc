#include "frontends/terminal/colour_level.h"

#include <cstring>
#include <string_view>

#include "pc/quoted.h"

namespace frontends {
namespace {

constexpr ColourLevel kLevels[] = {ColourLevel::Direct, ColourLevel::Colors256,
                                   ColourLevel::Colors16, ColourLevel::Colors8, ColourLevel::Mono};

// Variables that only terminals with the 256-colour palette (or more) set, whatever TERM says:
// TERM is often plain "xterm" in them, and it is the only one that crosses ssh.
constexpr const char* kKnown256[] = {
    "XTERM_VERSION", "VTE_VERSION", "KONSOLE_VERSION", "KITTY_WINDOW_ID", "ALACRITTY_WINDOW_ID",
    "ALACRITTY_LOG", "WT_SESSION",  "TERM_PROGRAM",    "MLTERM",          "TMUX",
};

bool Set(const std::function<const char*(const char*)>& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

const char* ColourLevelName(ColourLevel level) {
  switch (level) {
    case ColourLevel::Direct: return "direct";
    case ColourLevel::Colors256: return "256";
    case ColourLevel::Colors16: return "16";
    case ColourLevel::Colors8: return "8";
    case ColourLevel::Mono: return "mono";
  }
  return "mono";
}

ColourChoice ChooseColourLevel(const DescribedColours& described,
                               const std::function<const char*(const char*)>& environment) {
  ColourChoice choice;
  if (const char* forced = environment("DORALU_COLORS"); forced != nullptr && *forced != '\0') {
    for (const ColourLevel level : kLevels) {
      if (std::strcmp(forced, ColourLevelName(level)) == 0) {
        choice.level = level;
        return choice;
      }
    }
    choice.error =
        "DORALU_COLORS=" + pc::Quoted(forced) + " is not one of direct, 256, 16, 8 and mono";
    return choice;
  }
  // Inside GNU screen the variables come from the terminal outside it, but screen converts the
  // colours by the TERM it sets: only that counts there.
  const bool outsideSays = !Set(environment, "STY");
  const char* colorterm = outsideSays ? environment("COLORTERM") : nullptr;
  const std::string_view ct = colorterm != nullptr ? colorterm : "";
  bool known256 = false;
  for (const char* name : kKnown256) known256 = known256 || (outsideSays && Set(environment, name));
  if (described.direct || described.colours >= 0x1000000 || ct == "truecolor" || ct == "24bit") {
    choice.level = ColourLevel::Direct;
  } else if (described.colours >= 256 || known256) {
    choice.level = ColourLevel::Colors256;
  } else if (described.colours >= 16) {
    choice.level = ColourLevel::Colors16;
  } else if (described.colours >= 8) {
    choice.level = ColourLevel::Colors8;
  } else {
    choice.level = ColourLevel::Mono;
  }
  return choice;
}

}  // namespace frontends
