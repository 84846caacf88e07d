#pragma once
// Whole games through the headless runner: a setup file in a fresh temporary directory, the
// actions, and the screens the `screen` actions caught.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "pc/host.h"
#include "support/headless_game.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace doralu::testing {

// The scenarios' setup file: the colour defaults with the sound off.
struct SetupFile : SetupFileText {
  SetupFile() { sound = "Off"; }
};

// Runs the game in a fresh directory holding `setup` as its setup file.
inline frontends::HeadlessResult Play(const SetupFile& setup, std::vector<std::string> actions,
                                      const std::string& adapter = "vga") {
  const TempDir dir;
  if (dir.path().empty()) ADD_FAILURE() << "no temporary directory";
  dir.Write("ZEL.DAT", setup.Bytes());
  actions.insert(actions.begin(), {"--adapter", adapter});
  return RunGameIn(dir, actions);
}

}  // namespace doralu::testing
