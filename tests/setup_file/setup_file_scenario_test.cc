// The setup file as the whole program meets it: the notice while a missing file is created,
// files written on the other kind of display, and damaged files, run headless on simulated
// time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "setup_file/setup_file_rig.h"
#include "support/headless_game.h"

namespace doralu {
namespace {

using testing::expectAttr;
using testing::expectCell;
using testing::RowText;
using testing::TempDir;

frontends::HeadlessResult RunGame(const TempDir& dir, const std::string& adapter,
                                  std::vector<std::string> actions) {
  // The list is taken by value, so the insertion leaves the caller's copy alone. For "ega" and
  // {"screen"} the runner gets --adapter, ega, screen.
  actions.insert(actions.begin(), {"--adapter", adapter});
  return testing::RunGameIn(dir, actions);
}

const std::string kMonoFile = testing::MonoSetupFileText().Bytes();
// Names and numbers must agree: Cyan is 3, Green 2 and Blue 1. Members not named here keep their
// defaults.
const std::string kColorFile = testing::SetupFileText{.bells = "Cyan",
                                                      .title = "Green",
                                                      .trim = "Blue",
                                                      .bellColor = 3,
                                                      .titleColor = 2,
                                                      .trimColor = 1}
                                   .Bytes();

TEST(SetupFileScenario, NoticeStandsWhileTheFileIsCreatedAndUntilItHasBeenRead) {
  TempDir dir;
  // The waits add up, so the screens are taken about 5, 25 and 35 seconds in: before the file is
  // written, after it is written but with the notice still up, and after the notice has gone.
  const frontends::HeadlessResult run =
      RunGame(dir, "ega", {"wait:5", "screen", "wait:20", "screen", "wait:10", "screen"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_EQ(run.screens.size(), 3u);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    expectCell(run.screens[i], 2, 4, 0xD5, 0x4F);
    expectCell(run.screens[i], 11, 75, 0xBE, 0x4F);
    EXPECT_EQ(RowText(run.screens[i], 10, 6, 43), "Please wait...  Creating setup file ZEL.DAT");
  }
  EXPECT_TRUE(dir.Read("ZEL.DAT").has_value()) << "written after the first 15 seconds";
  // 30 seconds in, the notice is gone and the first screen stands.
  expectCell(run.screens[2], 2, 12, 0xC9, 0x00);
  EXPECT_EQ(RowText(run.screens[2], 4, 3, 6), "Player");
}

TEST(SetupFileScenario, AFileFromTheOtherKindOfDisplayIsFittedToThisOne) {
  struct Case {
    const char* adapter;
    // A reference is enough, because both texts are constants that outlive the table.
    const std::string& file;
    // The hanger joins two colours, trim in the high digit and bells in the low one. The colour
    // file's trim 1 and bells 3 give 13h on a colour display, and its title 2 gives 02h.
    int bellAttr, hanger, hangerAttr, titleAttr;
  };
  const Case cases[] = {
      {"vga", kMonoFile, 0x04, 0xDC, 0x64, 0x06},  // red bells on a gold trim, gold title
      {"cga", kMonoFile, 0x04, 0xDC, 0x64, 0x06},
      {"mda", kColorFile, 0x07, 0xDB, 0x77, 0x0F},
      {"vga-mono", kColorFile, 0x07, 0xDB, 0x77, 0x0F},
      {"ega", kColorFile, 0x03, 0xDC, 0x13, 0x02},  // a colour file on a colour display stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    TempDir dir;
    // The file must be there before the program starts; otherwise the creation notice would be up
    // when the screen is taken.
    dir.Write("ZEL.DAT", c.file);
    const frontends::HeadlessResult run = RunGame(dir, c.adapter, {"screen"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_EQ(run.screens.size(), 1u);
    const pc::TextScreen& screen = run.screens[0];
    expectAttr(screen, 3, 39, c.bellAttr);
    expectCell(screen, 1, 41, c.hanger, c.hangerAttr);
    expectAttr(screen, 5, 19, c.titleAttr);
    EXPECT_EQ(dir.Read("ZEL.DAT"), c.file) << "fitting the colours does not write the file";
  }
}

TEST(SetupFileScenario, DamagedFilesStillReachTheFirstScreen) {
  // The texts cover an empty file, one that ends after two lines, raw bytes, values out of range,
  // unknown words and a long run of quotes. The raw bytes need the explicit length 11, since the
  // string would otherwise end at its leading zero byte.
  const std::string damaged[] = {
      "",
      "\"On\"\r\n\"Red\"\r\n",
      std::string("\x00\xFF\x1A garbage", 11),
      "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Num\"\r\n\"Down\"\r\n\"Six\"\r\n\"Two\"\r\n"
      "\"50000\"\r\n\" 200\",\"-7\",\" 99\",\" 60\",\"Y\",\" 123456\"\r\n",
      "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Zel\"\r\n\"Sideways\"\r\n\"Com\"\r\n"
      "\"One\"\r\n\"7\"\r\n\" 4\",\" 6\",\" 6\",\" 0\",\"Y\",\" 0\"\r\n",
      std::string(70000, '"'),
  };
  for (const std::string& file : damaged) {
    // Cut to 24 characters because the last text is 70000 long.
    SCOPED_TRACE(file.substr(0, 24));
    TempDir dir;
    dir.Write("ZEL.DAT", file);
    // The game is also played for a moment after the first screen, since a bad value might do harm
    // only once it is used. Esc then has to end the program by itself, which the error text
    // confirms.
    const frontends::HeadlessResult run = RunGame(dir, "vga", {"screen", "Space", "wait:5", "Esc"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("ended: program"), std::string::npos) << run.err;
    ASSERT_EQ(run.screens.size(), 1u);
    EXPECT_EQ(RowText(run.screens[0], 4, 3, 6), "Player");
    expectCell(run.screens[0], 2, 12, 0xC9, 0x00);
  }
}

// kColorFile as a hand-edited file may hold it: the save writes it out in full.
const std::string kLooseColorFile =
    "On\r\nCyan\r\nGreen\r\nBlue\r\nNum\r\nDown\r\nOne\r\nOne\r\n50\r\n3,2,1,1,,0\r\n";

TEST(SetupFileScenario, SaveFromTheSetupMenuOnAWriteProtectedDisk) {
  // F2, the Save menu by its hot letter, its first choice; on the protected disk the disk-error
  // box waits for a key.
  const std::vector<std::string> save = {"F2", "v", "Enter", "screen"};
  TempDir sound;
  sound.Write("ZEL.DAT", kLooseColorFile);
  // This run on a sound disk is the reference. It starts from the loosely written file, so
  // matching screens at the end also show that the unquoted text was read as the same visible
  // settings.
  const frontends::HeadlessResult plain = RunGame(sound, "vga", save);
  TempDir dir;
  dir.Write("ZEL.DAT", kColorFile);
  // One attempt is refused. The first Enter chooses the save and brings up the box; the second
  // answers it, and the repeated save goes through. The two screens are taken at those two points.
  const frontends::HeadlessResult run = RunGame(
      dir, "vga", {"--write-protect", "1", "F2", "v", "Enter", "screen", "Enter", "screen"});
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The counts are asserted before the screens are indexed, so a run that stopped early fails here
  // instead of reading past the list.
  ASSERT_EQ(plain.screens.size(), 1u);
  ASSERT_EQ(run.screens.size(), 2u);

  const pc::TextScreen& box = run.screens[0];
  EXPECT_EQ(RowText(box, 9, 14, 52), "Door Open/Write Protect, press any key when ready...");
  expectCell(box, 7, 12, 0xDA, 0x4F);
  expectCell(box, 11, 67, 0xD9, 0x4F);
  // Red on red hides whatever characters lie inside the box.
  expectAttr(box, 8, 40, 0x44);
  EXPECT_EQ(testing::ScreenDiff(run.screens[1], plain.screens[0]), "")
      << "after the key the menu stands as a save on a sound disk leaves it";
  EXPECT_EQ(dir.Read("ZEL.DAT"), kColorFile);
  // A finished save must leave no second file beside ZEL.DAT, even after a refused attempt.
  EXPECT_FALSE(dir.Find("ZEL.$$$").has_value());
}

}  // namespace
}  // namespace doralu
