// The emulated PC's injected disk faults met by a Save from the Setup menu: the disk-error box
// with the right message after every failed test, the screen behind it back after each key,
// and the same file and screen in the end as a save on a sound disk gives.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace doralu {
namespace {

using testing::RowText;
using testing::ScreenDiff;
using testing::TempDir;

const std::string kFile =
    "\"On\"\r\n\"Cyan\"\r\n\"Green\"\r\n\"Blue\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
    "\"One\"\r\n\"50\"\r\n\" 3\",\" 2\",\" 1\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";

frontends::HeadlessResult SaveRun(const TempDir& dir, const std::string& adapter,
                                  std::vector<std::string> faults, int boxes) {
  std::vector<std::string> args = {"--adapter", adapter, "--dir", dir.path().string()};
  args.insert(args.end(), faults.begin(), faults.end());
  // Sound off, then Save; each box waits for a key; then the menu after the save and, once it
  // has closed, the game.
  for (const char* action : {"F2", "s", "Down", "Enter", "v", "Enter"}) args.push_back(action);
  for (int i = 0; i < boxes; ++i) {
    args.push_back("screen");
    args.push_back("Enter");
  }
  for (const char* action : {"screen", "Esc", "screen"}) args.push_back(action);
  return frontends::RunHeadless(args);
}

TEST(InjectedFaults, EveryFailedTestShowsItsBoxAndTheSaveEndsAsOnASoundDisk) {
  struct Case {
    const char* adapter;
    std::vector<std::string> faults;
    std::vector<std::string> messages;
  };
  const std::string protect = "Door Open/Write Protect, press any key when ready...";
  const std::string full = "Disk Full, try another, press any key when ready...";
  const Case cases[] = {
      {"vga", {"--write-protect", "2"}, {protect, protect}},
      {"mda", {"--disk-full", "2"}, {full, full}},
      {"ega", {"--write-protect", "1", "--disk-full", "1"}, {protect, full}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults[0]);
    TempDir sound;
    sound.Write("ZEL.DAT", kFile);
    const frontends::HeadlessResult plain = SaveRun(sound, c.adapter, {}, 0);
    TempDir dir;
    dir.Write("ZEL.DAT", kFile);
    const int boxes = static_cast<int>(c.messages.size());
    const frontends::HeadlessResult run = SaveRun(dir, c.adapter, c.faults, boxes);
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_EQ(plain.screens.size(), 2u);
    ASSERT_EQ(run.screens.size(), static_cast<size_t>(boxes + 2));
    for (int i = 0; i < boxes; ++i) {
      EXPECT_EQ(RowText(run.screens[i], 9, 14, static_cast<int>(c.messages[i].size())),
                c.messages[i])
          << "box " << i;
    }
    EXPECT_EQ(ScreenDiff(run.screens[boxes], plain.screens[0]), "") << "the menu after the save";
    EXPECT_EQ(ScreenDiff(run.screens[boxes + 1], plain.screens[1]), "") << "the game after it";
    EXPECT_EQ(dir.Read("ZEL.DAT"), sound.Read("ZEL.DAT"));
    EXPECT_NE(dir.Read("ZEL.DAT"), kFile) << "sound Off was saved";
  }
}

}  // namespace
}  // namespace doralu
