#pragma once
// Whole games through the headless runner: a setup file in a fresh temporary directory, the
// actions, and the screens the `screen` actions caught.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "pc/host.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace doralu::testing {

struct SetupFile {
  std::string reels = "Num", direction = "Down", players = "One", game = "One", points = "50";
  int playerCount = 1;
  std::string computer;

  // The eleven lines as the game writes them, for a colour display.
  std::string Bytes() const {
    const auto q = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
    return q("Off") + "\r\n" + q("Red") + "\r\n" + q("Gold") + "\r\n" + q("Gold") + "\r\n" +
           q(reels) + "\r\n" + q(direction) + "\r\n" + q(players) + "\r\n" + q(game) + "\r\n" +
           q(points) + "\r\n" + q(" 4") + "," + q(" 6") + "," + q(" 6") + "," +
           q(" " + std::to_string(playerCount)) + "," + q(computer) + "," + q(" 0") + "\r\n" +
           q("Version 1.3") + "\r\n";
  }
};

// Runs the game in a fresh directory holding `setup` as its setup file.
inline frontends::HeadlessResult Play(const SetupFile& setup, std::vector<std::string> actions,
                                      const std::string& adapter = "vga") {
  const TempDir dir;
  if (dir.path().empty()) ADD_FAILURE() << "no temporary directory";
  dir.Write("ZEL.DAT", setup.Bytes());
  std::vector<std::string> args = {"--adapter", adapter, "--dir", dir.path()};
  args.insert(args.end(), actions.begin(), actions.end());
  return frontends::RunHeadless(args);
}

}  // namespace doralu::testing
