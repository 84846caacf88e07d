#pragma once
// A game on an emulated PC whose current directory is a fresh host directory of its own, with
// the host-side view of the files in it.

#include "setup_file/setup_file.h"
#include "support/game_rig.h"
#include "support/temp_dir.h"

namespace doralu::testing {

struct SetupFileRig {
  explicit SetupFileRig(pc::Adapter adapter, pc::DiskFaults faults = {})
      : rig(Config(adapter, dir, faults)), game(rig.game) {
    BuildSetupFileNotice(game);
  }
  static pc::MachineConfig Config(pc::Adapter adapter, const TempDir& dir, pc::DiskFaults faults) {
    pc::MachineConfig config = ConfigFor(adapter, dir.path());
    config.faults = faults;
    return config;
  }
  TempDir dir;
  GameRig rig;
  Game& game;
};

}  // namespace doralu::testing
