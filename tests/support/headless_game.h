#pragma once
// Whole games through the headless runner in simulated time: the setup file ZEL.DAT as the
// game writes it, and a run in a test's own directory.

#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "support/temp_dir.h"

namespace doralu::testing {

// The eleven lines of ZEL.DAT: nine quoted values, the six numbers on one line, the version.
// The defaults are those the game writes for a colour display.
struct SetupFileText {
  std::string sound = "On", bells = "Red", title = "Gold", trim = "Gold", reels = "Num",
              direction = "Down", players = "One", game = "One", points = "50";
  int bellColor = 4, titleColor = 6, trimColor = 6, playerCount = 1;
  std::string computer = "";
  int reelDelay = 0;

  std::string Bytes() const {
    const auto q = [](const std::string& text) { return "\"" + text + "\""; };
    const auto n = [&](int number) { return q(" " + std::to_string(number)); };
    std::string bytes;
    for (const std::string* text :
         {&sound, &bells, &title, &trim, &reels, &direction, &players, &game, &points}) {
      bytes += q(*text) + "\r\n";
    }
    return bytes + n(bellColor) + "," + n(titleColor) + "," + n(trimColor) + "," + n(playerCount) +
           "," + q(computer) + "," + n(reelDelay) + "\r\n" + q("Version 1.3") + "\r\n";
  }
};

// The file the game writes for a monochrome display (a VGA with a monochrome monitor among them).
inline SetupFileText MonoSetupFileText() {
  return {.bells = "Mono",
          .title = "Mono \xFB",
          .trim = "Mono",
          .bellColor = 7,
          .titleColor = 15,
          .trimColor = 7};
}

// Runs the game with `dir` as its current directory; args are further options, then actions.
inline frontends::HeadlessResult RunGameIn(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--dir", dir.path().string()});
  return frontends::RunHeadless(args);
}

}  // namespace doralu::testing
