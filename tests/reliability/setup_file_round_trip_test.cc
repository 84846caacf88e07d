// Setup files as a user or a damaged disk may leave them: whatever the start-up makes of one,
// saving it writes a file that reads back to the same values.

#include <gtest/gtest.h>

#include <string>

#include "setup_file/setup_file.h"
#include "setup_file/setup_file_rig.h"
#include "state/game_state.h"

namespace doralu {
namespace {

using testing::ConfigFor;
using testing::GameRig;
using testing::TempDir;

struct Values {
  SetupValues texts;
  int bell, title, trim, players, delay;
  std::string computer;
  bool operator==(const Values&) const = default;
};

Values Load(const TempDir& dir) {
  GameRig rig(ConfigFor(pc::Adapter::Vga, dir.path().string()));
  BuildSetupFileNotice(rig.game);
  LoadOrCreateSetupFile(rig.game);
  const Game& g = rig.game;
  return {g.CurrentSetup, g.bellColor, g.titleColor,         g.trimColor,
          g.playerCount,  g.reelDelay, g.playAgainstComputer};
}

void LoadAndSave(const TempDir& dir) {
  GameRig rig(ConfigFor(pc::Adapter::Vga, dir.path().string()));
  BuildSetupFileNotice(rig.game);
  LoadOrCreateSetupFile(rig.game);
  SaveSetupFile(rig.game);
}

TEST(SetupFileRoundTrip, WhatAStartMakesOfAFileIsWhatItsSaveReadsBack) {
  const std::string files[] = {
      // A bare field with quotes inside it, in the computer answer and in a colour text.
      "\"On\"\r\n\"Mono\"\r\n\"Mono \xFB\"\r\n\"Mono\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
      "\"One\"\r\n\"50\"\r\n\" 7\",\" 15\",\" 7\",\"\",1 \"\",\" 0\"\r\n",
      "On\r\nRed\"x\r\nGold\r\nGold\r\nNum\r\nDown\r\nOne\r\nOne\r\n50\r\n4,6,6,1,Y\",0\r\n",
      // A quoted field with no closing quote, and commas inside quotes.
      "\"On\r\n\"Red,Blue\"\r\n\"Gold\"x,y\r\n",
      // Numbers out of range or in odd forms.
      "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
      "\"-9\",\"1E3\",\" 7.5\",\"66\",\"\",\"-1\"\r\n",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    TempDir dir;
    dir.Write("ZEL.DAT", file);
    const Values read = Load(dir);
    LoadAndSave(dir);
    const std::string saved = dir.Read("ZEL.DAT").value_or("");
    EXPECT_TRUE(Load(dir) == read) << saved;
    LoadAndSave(dir);
    EXPECT_EQ(dir.Read("ZEL.DAT"), saved);
  }
}

}  // namespace
}  // namespace doralu
