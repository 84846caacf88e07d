#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet.h"
#include "setup_file/setup_file.h"
#include "setup_file/setup_file_rig.h"
#include "support/protected_dir.h"

namespace doralu {
namespace {

namespace fs = std::filesystem;
using testing::expectCell;
using testing::RowText;
using testing::SetupFileRig;

// An open door, write protection and a write that fails after the checks all show this text; a
// full disk has its own.
constexpr std::string_view kWriteProtect = "Door Open/Write Protect, press any key when ready...";
constexpr std::string_view kDiskFull = "Disk Full, try another, press any key when ready...";

// A game as the Setup menu may leave it: every value away from the defaults.
void SetPlayedValues(Game& game) {
  // The two setups differ in most entries, so the saved text shows which one was written. The byte
  // FBh lies outside ASCII and must reach the file unchanged.
  game.CurrentSetup = {"Off", "Cyan \xFB", "White", "Magenta", "Num", "Up", "Com", "Two", "1000"};
  game.GameSetup = {"On", "Red", "Gold", "Gold", "Num", "Down", "One", "One", "50"};
  game.bellColor = 11, game.titleColor = 7, game.trimColor = 5;
  game.playerCount = 2;
  game.playAgainstComputer = "Y";
  game.reelDelay = 1234;
}

// The nine setup texts stand one to a line, followed by a line of six values and the version.
// Numbers are quoted too and keep the leading blank of their decimal text, as in " 11".
const std::string kPlayedFile =
    "\"Off\"\r\n\"Cyan \xFB\"\r\n\"White\"\r\n\"Magenta\"\r\n\"Num\"\r\n\"Up\"\r\n\"Com\"\r\n"
    "\"Two\"\r\n\"1000\"\r\n\" 11\",\" 7\",\" 5\",\" 2\",\"Y\",\" 1234\"\r\n\"Version 1.3\"\r\n";

TEST(SaveSetupFile, ReplacesTheFileWithCurrentSetupAndTheNumbers) {
  SetupFileRig r(pc::Adapter::Vga);
  // The old file is longer than the new one, so a save that wrote over its start without cutting
  // it would leave a tail behind.
  r.dir.Write("ZEL.DAT", "an older file that is longer than the new one will be, " +
                             std::string(600, '#') + "\r\n");
  r.dir.Write("ZEL.$$$", "left over from a save that was cut off\r\n");
  SetPlayedValues(r.game);
  SaveSetupFile(r.game);
  EXPECT_EQ(r.dir.Read("ZEL.DAT"), kPlayedFile);
  // A file under a name the game once wrote beside ZEL.DAT is the user's now: it stays.
  EXPECT_EQ(r.dir.Read("ZEL.$$$"), "left over from a save that was cut off\r\n");
  EXPECT_TRUE(r.rig.host.screensAtKeyWait.empty()) << "a sound disk needs no key";
  // Saving changes nothing in memory.
  EXPECT_EQ(r.game.GameSetup[0], "On");
  EXPECT_EQ(r.game.CurrentSetup[0], "Off");
}

TEST(SaveSetupFile, NegativeNumbersAndEmptyTextsRoundTrip) {
  SetupFileRig r(pc::Adapter::Cga);
  SetPlayedValues(r.game);
  r.game.CurrentSetup[kPointsSetup] = "";
  r.game.playAgainstComputer = "";
  r.game.bellColor = 0;
  SaveSetupFile(r.game);
  const std::optional<std::string> bytes = r.dir.Read("ZEL.DAT");
  ASSERT_TRUE(bytes.has_value());
  // The pattern starts at the end of the eighth line, so it ties the empty last setup text to the
  // line of numbers after it. Empty texts are still written as a pair of quotes, which keeps the
  // later values in their places.
  EXPECT_NE(bytes->find("\r\n\"\"\r\n\" 0\",\" 7\",\" 5\",\" 2\",\"\",\" 1234\"\r\n"),
            std::string::npos);
}

// The host files this process has open.
size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

struct FaultCase {
  const char* what;
  pc::DiskFaults faults;
  // The length of this list also sets how many Enter keys are queued.
  std::vector<std::string_view> messages;  // one disk-error box per message, in order
};

TEST(SaveSetupFile, ShowsTheDiskErrorBoxUntilTheDiskCanBeWritten) {
  const FaultCase cases[] = {
      {"write-protected twice", {.writeProtect = 2}, {kWriteProtect, kWriteProtect}},
      {"drive door open", {.driveNotReady = 1}, {kWriteProtect}},
      {"disk full", {.diskFull = 1}, {kDiskFull}},
      // The disk fills up while the lines are written, after the free space was found.
      {"a line write that fails", {.writeFails = 1}, {kDiskFull}},
      {"a line write that fails twice", {.writeFails = 2}, {kDiskFull, kDiskFull}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetupFileRig r(pc::Adapter::Vga, c.faults);
    Game& game = r.game;
    DrawCabinet(game);
    const pc::TextScreen before = r.rig.Screen();
    SetPlayedValues(game);
    for (std::size_t i = 0; i < c.messages.size(); ++i) r.rig.host.Key(testing::kKeyEnter);
    const size_t filesOpen = OpenDescriptors();
    SaveSetupFile(game);
    EXPECT_EQ(OpenDescriptors(), filesOpen) << "every file the save opened is closed";

    const std::vector<pc::TextScreen>& boxes = r.rig.host.screensAtKeyWait;
    ASSERT_EQ(boxes.size(), c.messages.size());
    const ScreenScheme& screen = game.colorScheme.screen;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const pc::TextScreen& box = boxes[i];
      EXPECT_EQ(RowText(box, 9, 14, static_cast<int>(c.messages[i].size())), c.messages[i]);
      testing::expectAttr(box, 9, 14, game.colorScheme.window.textAttr);
      expectCell(box, 7, 12, 0xDA, screen.windowFrameAttr);
      expectCell(box, 7, 67, 0xBF, screen.windowFrameAttr);
      expectCell(box, 11, 12, 0xC0, screen.windowFrameAttr);
      expectCell(box, 11, 67, 0xD9, screen.windowFrameAttr);
      expectCell(box, 9, 12, 0xB3, screen.windowFrameAttr);
      // The interior keeps the cabinet's characters, hidden in the fill attribute.
      expectCell(box, 8, 13, before.cells[7][12].ch, screen.errorBoxFillAttr);
      expectCell(box, 10, 66, before.cells[9][65].ch, screen.errorBoxFillAttr);
      expectCell(box, 12, 12, before.cells[11][11].ch, before.cells[11][11].attr);
    }
    EXPECT_EQ(testing::ScreenDiff(r.rig.Screen(), before), "")
        << "the rows behind the box come back";
    EXPECT_EQ(r.dir.Read("ZEL.DAT"), kPlayedFile);
    EXPECT_FALSE(r.dir.Read("ZEL.$$$").has_value());
  }
}

// DOS refused to write a read-only file, and the game shows that as a protected disk. Esc at
// the box gives up this save for that cause alone: the file stays as it was, the settings stay
// in the game; at a protected disk Esc is a key like any other and the save goes on.
TEST(SaveSetupFile, AReadOnlyFileIsKeptAndEscGivesThisSaveUp) {
  struct Case {
    const char* what;
    bool readOnlyFile;
    pc::DiskFaults faults;
    std::vector<uint16_t> keys;
    size_t boxes;
    bool saved;
  };
  const Case cases[] = {
      {"read-only file, a key then Esc",
       true,
       {},
       {testing::kKeyEnter, testing::kKeyEsc},
       2,
       false},
      {"read-only file, Esc", true, {}, {testing::kKeyEsc}, 1, false},
      {"protected disk, Esc", false, {.writeProtect = 1}, {testing::kKeyEsc}, 1, true},
  };
  const std::string old = "\"On\"\r\n\"an older file\"\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupFileRig r(pc::Adapter::Vga, c.faults);
    r.dir.Write("ZEL.DAT", old);
    if (c.readOnlyFile) {
      ASSERT_EQ(::chmod((r.dir / "ZEL.DAT").c_str(), 0444), 0);
    }
    for (const uint16_t key : c.keys) r.rig.host.Key(key);
    SetPlayedValues(r.game);
    SaveSetupFile(r.game);

    const std::vector<pc::TextScreen>& boxes = r.rig.host.screensAtKeyWait;
    ASSERT_EQ(boxes.size(), c.boxes);
    for (const pc::TextScreen& box : boxes) {
      EXPECT_EQ(RowText(box, 9, 14, static_cast<int>(kWriteProtect.size())), kWriteProtect);
    }
    EXPECT_EQ(r.dir.Read("ZEL.DAT"), c.saved ? kPlayedFile : old);
    EXPECT_EQ(r.game.CurrentSetup[0], "Off") << "the settings stay in effect";
    EXPECT_EQ(r.game.reelDelay, 1234);
    if (c.readOnlyFile) {
      struct stat st {};
      ASSERT_EQ(::stat((r.dir / "ZEL.DAT").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0444u);
      ASSERT_FALSE(r.rig.machine.hostFaults().empty());
      EXPECT_EQ(r.rig.machine.hostFaults()[0],
                "'" + (r.dir / "ZEL.DAT") + "' is read-only, so it was kept as it is");
    }
  }
}

TEST(SaveSetupFile, AWriteThatFailsAfterTheChecksKeepsTheOldFileAndAsksAgain) {
  SetupFileRig r(pc::Adapter::Ega);
  const std::string old = "\"On\"\r\n\"an older file\"\r\n";
  // ZEL.DAT is a link into a directory that refuses writes: the current directory passes the
  // checks, but the new file cannot be written beside the old one until the user clears the way.
  testing::TempDir elsewhere;
  elsewhere.Write("ZEL.DAT", old);
  fs::create_symlink(elsewhere / "ZEL.DAT", r.dir / "ZEL.DAT");
  if (!testing::ProtectDirectory(elsewhere.path(), true)) {
    GTEST_SKIP() << "this host cannot protect a directory";
  }
  std::vector<std::optional<std::string>> fileDuringBox;
  // Runs while the box waits for its key. The old file is read first and the directory is opened
  // after that, so the record shows the state after the failed write and the next attempt can
  // succeed.
  r.rig.host.onKeyWait = [&] {
    fileDuringBox.push_back(elsewhere.Read("ZEL.DAT"));
    testing::ProtectDirectory(elsewhere.path(), false);
  };
  r.rig.host.Key(testing::kKeyEnter);
  SetPlayedValues(r.game);
  SaveSetupFile(r.game);
  // Lifts the protection even if no box appeared, and does so before the assertions, which may
  // leave the test early; files cannot be removed from a directory that refuses writes.
  testing::ProtectDirectory(elsewhere.path(), false);

  ASSERT_EQ(r.rig.host.screensAtKeyWait.size(), 1u);
  EXPECT_EQ(RowText(r.rig.host.screensAtKeyWait[0], 9, 14, static_cast<int>(kWriteProtect.size())),
            kWriteProtect);
  // One entry equal to the old text means that the failed attempt neither emptied nor damaged the
  // file.
  EXPECT_EQ(fileDuringBox, (std::vector<std::optional<std::string>>{old}));
  EXPECT_EQ(elsewhere.Read("ZEL.DAT"), kPlayedFile);
  EXPECT_TRUE(fs::is_symlink(r.dir / "ZEL.DAT")) << "the link stays a link";
}

TEST(SaveSetupFile, MonochromeDiskErrorBoxAttributes) {
  SetupFileRig r(pc::Adapter::Mda, {.writeProtect = 1});
  SetPlayedValues(r.game);
  r.rig.host.Key(testing::kKeyEnter);
  SaveSetupFile(r.game);
  ASSERT_EQ(r.rig.host.screensAtKeyWait.size(), 1u);
  const pc::TextScreen& box = r.rig.host.screensAtKeyWait[0];
  expectCell(box, 7, 12, 0xDA, 0x0F);
  expectCell(box, 9, 14, 'D', 0x07);
  // Attribute 00h is the monochrome counterpart of the hidden interior: the characters stay in the
  // cells but do not show.
  testing::expectAttr(box, 8, 40, 0x00);
}

}  // namespace
}  // namespace doralu
