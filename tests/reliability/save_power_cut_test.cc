// A save of the setup file cut short by a power cut at each of its file operations in turn:
// ZEL.DAT is always either the old file or the new one, whole, and the next start reads it and
// saves again as if nothing had happened.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pc/power_cut.h"
#include "setup_file/setup_file.h"
#include "setup_file/setup_file_rig.h"
#include "state/game_state.h"

namespace doralu {
namespace {

using testing::ConfigFor;
using testing::GameRig;
using testing::TempDir;

const std::string kOldFile =
    "\"On\"\r\n\"Cyan\"\r\n\"Green\"\r\n\"Blue\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
    "\"One\"\r\n\"50\"\r\n\" 3\",\" 2\",\" 1\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";

// The old file read in, then changed as the Setup menu would before Save.
void LoadAndChange(Game& game) {
  BuildSetupFileNotice(game);
  LoadOrCreateSetupFile(game);
  game.CurrentSetup[kSoundSetup] = "Off";
  game.CurrentSetup[kPlayersSetup] = "Three";
  game.bellColor = 12;
  game.playerCount = 3;
  game.reelDelay = 250;
}

std::string NewFile() {
  TempDir dir;
  dir.Write("ZEL.DAT", kOldFile);
  GameRig rig(ConfigFor(pc::Adapter::Vga, dir.path().string()));
  LoadAndChange(rig.game);
  SaveSetupFile(rig.game);
  return dir.Read("ZEL.DAT").value_or("");
}

TEST(SavePowerCut, EveryStepLeavesTheOldOrTheNewFileAndTheNextStartGoesOn) {
  const std::string newFile = NewFile();
  ASSERT_NE(newFile, kOldFile);
  bool finished = false;
  for (int n = 1; n < 100 && !finished; ++n) {
    SCOPED_TRACE("power cut at file operation " + std::to_string(n));
    TempDir dir;
    dir.Write("ZEL.DAT", kOldFile);
    {
      GameRig rig(ConfigFor(pc::Adapter::Vga, dir.path().string()));
      LoadAndChange(rig.game);
      pc::CutPowerAtFileOperation(rig.machine, n);
      try {
        SaveSetupFile(rig.game);
        finished = true;
      } catch (const pc::PowerOff& off) {
        EXPECT_EQ(off.exitCode, pc::kPowerCutExitCode);
      }
    }
    const std::optional<std::string> left = dir.Read("ZEL.DAT");
    ASSERT_TRUE(left.has_value());
    EXPECT_TRUE(*left == kOldFile || *left == newFile) << *left;
    if (finished) {
      EXPECT_EQ(*left, newFile);
    }

    // The next start reads whichever file stands and saves it again over what the cut left.
    GameRig next(ConfigFor(pc::Adapter::Vga, dir.path().string()));
    BuildSetupFileNotice(next.game);
    LoadOrCreateSetupFile(next.game);
    EXPECT_EQ(next.game.setupFileCreated, 0);
    EXPECT_EQ(next.game.CurrentSetup[kSoundSetup], *left == newFile ? "Off" : "On");
    SaveSetupFile(next.game);
    EXPECT_EQ(dir.Read("ZEL.DAT"), left);
    EXPECT_FALSE(dir.Find("ZEL.$$$").has_value());
    // A probe file the cut left behind cannot be told from a file of the user's, so it stays
    // untouched; the next probe takes another name and removes it again.
    EXPECT_FALSE(dir.Find("LIKE-WOW.M00").has_value());
  }
  EXPECT_TRUE(finished) << "the save never ran to its end";
}

}  // namespace
}  // namespace doralu
