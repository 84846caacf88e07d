// The setup file against real conditions of the host's disk rather than injected faults: a
// directory that refuses writes, a disk with no byte free, a directory in the file's place, a
// file cut short at any byte, and a file of the user's under the probe name.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontends/headless/headless_runner.h"
#include "setup_file/setup_file.h"
#include "setup_file/setup_file_rig.h"
#include "state/game_state.h"
#include "support/protected_dir.h"

namespace doralu {
namespace {

namespace fs = std::filesystem;
using testing::ConfigFor;
using testing::GameRig;
using testing::RowText;
using testing::ScreenDiff;
using testing::TempDir;

constexpr std::string_view kWriteProtect = "Door Open/Write Protect, press any key when ready...";
constexpr std::string_view kDiskFull = "Disk Full, try another, press any key when ready...";

const std::string kOldFile =
    "\"On\"\r\n\"Cyan\"\r\n\"Green\"\r\n\"Blue\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
    "\"One\"\r\n\"50\"\r\n\" 3\",\" 2\",\" 1\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";

using testing::ProtectDirectory;

// The game as the Setup menu leaves it before Save: the old file read and two values changed.
struct Changed {
  SetupValues texts;
  int bell, players;
};
Changed ChangeValues(Game& game) {
  BuildSetupFileNotice(game);
  LoadOrCreateSetupFile(game);
  game.CurrentSetup[kSoundSetup] = "Off";
  game.bellColor = 12;
  return {game.CurrentSetup, game.bellColor, game.playerCount};
}

void ExpectUnchanged(const Game& game, const Changed& values) {
  EXPECT_EQ(game.CurrentSetup, values.texts);
  EXPECT_EQ(game.bellColor, values.bell);
  EXPECT_EQ(game.playerCount, values.players);
}

TEST(HostDisk, AReadOnlyDirectoryAsksUntilItCanBeWrittenAndKeepsTheScreenAndValues) {
  TempDir dir;
  dir.Write("ZEL.DAT", kOldFile);
  GameRig rig(ConfigFor(pc::Adapter::Vga, dir.path().string()));
  const Changed values = ChangeValues(rig.game);
  rig.lib.PrintAtCursorMouseSafe("what stands behind the box", 0x1E);
  const pc::TextScreen before = rig.Screen();
  if (!ProtectDirectory(dir.path(), true)) GTEST_SKIP() << "this host cannot protect a directory";

  int waits = 0;
  rig.host.onKeyWait = [&] {
    if (++waits == 2) ProtectDirectory(dir.path(), false);  // the user clears the protection
  };
  rig.host.Keys({testing::kKeyEnter, testing::kKeyEnter});
  SaveSetupFile(rig.game);
  ProtectDirectory(dir.path(), false);

  ASSERT_EQ(rig.host.screensAtKeyWait.size(), 2u);
  for (const pc::TextScreen& box : rig.host.screensAtKeyWait) {
    EXPECT_EQ(RowText(box, 9, 14, static_cast<int>(kWriteProtect.size())), kWriteProtect);
    EXPECT_EQ(RowText(box, 15, 1, 26), RowText(before, 15, 1, 26)) << "rows below the box stay";
  }
  EXPECT_EQ(ScreenDiff(rig.Screen(), before), "") << "the screen behind the box comes back";
  ExpectUnchanged(rig.game, values);
  GameRig next(ConfigFor(pc::Adapter::Vga, dir.path().string()));
  BuildSetupFileNotice(next.game);
  LoadOrCreateSetupFile(next.game);
  EXPECT_EQ(next.game.CurrentSetup[kSoundSetup], "Off");
  EXPECT_EQ(next.game.bellColor, 12);
}

// A small disk of its own in a mount namespace of this test's process, so nothing outside the
// test sees it, and it goes when the process ends.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : at_(at) {
    if (unshare(CLONE_NEWNS) != 0) return;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Fills the disk to its last byte.
  void Fill() const {
    std::ofstream filler(at_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  uint64_t FreeBytes() const {
    struct statvfs st {};
    statvfs(at_.c_str(), &st);
    return uint64_t{st.f_bavail} * st.f_frsize;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(HostDisk, AFullDiskAsksUntilThereIsRoomAndKeepsTheScreenAndValues) {
  TempDir dir;
  SmallDisk disk(dir.path());
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  dir.Write("ZEL.DAT", kOldFile);
  disk.Fill();
  ASSERT_EQ(disk.FreeBytes(), 0u);

  GameRig rig(ConfigFor(pc::Adapter::Ega, dir.path().string()));
  const Changed values = ChangeValues(rig.game);
  const pc::TextScreen before = rig.Screen();
  int waits = 0;
  rig.host.onKeyWait = [&] {
    EXPECT_EQ(dir.Read("ZEL.DAT"), kOldFile) << "the old file stands while the box waits";
    if (++waits == 2) fs::remove(dir.path() / "filler");  // another disk goes in
  };
  rig.host.Keys({testing::kKeyEnter, testing::kKeyEnter});
  SaveSetupFile(rig.game);

  ASSERT_EQ(rig.host.screensAtKeyWait.size(), 2u);
  for (const pc::TextScreen& box : rig.host.screensAtKeyWait) {
    EXPECT_EQ(RowText(box, 9, 14, static_cast<int>(kDiskFull.size())), kDiskFull);
  }
  EXPECT_EQ(ScreenDiff(rig.Screen(), before), "");
  ExpectUnchanged(rig.game, values);
  EXPECT_NE(dir.Read("ZEL.DAT"), kOldFile);
  EXPECT_FALSE(dir.Find("ZEL.$$$").has_value());
}

TEST(HostDisk, ADirectoryNamedZelDatAsksForTheWayToBeClearedThenTheGameStarts) {
  TempDir dir;
  fs::create_directory(dir.path() / "ZEL.DAT");
  // The box after the notice's first 15 seconds, then the same box after a key while the
  // directory is still there; the third screen is after it has gone.
  const frontends::HeadlessResult stuck = frontends::RunHeadless(
      {"--dir", dir.path().string(), "wait:20", "screen", "Enter", "wait:1", "screen"});
  ASSERT_EQ(stuck.exitStatus, 0) << stuck.err;
  ASSERT_EQ(stuck.screens.size(), 2u);
  for (const pc::TextScreen& box : stuck.screens) {
    EXPECT_EQ(RowText(box, 9, 14, static_cast<int>(kWriteProtect.size())), kWriteProtect);
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "ZEL.DAT")) << "the directory is left alone";
  // The box can only say "write protect"; the real cause is told once the program has ended.
  EXPECT_EQ(stuck.err, "ended: script\ndoralu: '" + (dir.path() / "ZEL.DAT").string() +
                           "' is a directory, so no file can be written in its place: rename or "
                           "remove it\n");

  fs::remove(dir.path() / "ZEL.DAT");
  const frontends::HeadlessResult started =
      frontends::RunHeadless({"--dir", dir.path().string(), "wait:40", "screen"});
  ASSERT_EQ(started.screens.size(), 1u);
  EXPECT_EQ(RowText(started.screens[0], 4, 3, 6), "Player");
  EXPECT_TRUE(dir.Read("ZEL.DAT").has_value());
}

TEST(HostDisk, ADirectoryThatIsGoneIsADriveWithoutItsDiskUntilItComesBack) {
  TempDir dir;
  dir.Write("ZEL.DAT", kOldFile);
  const fs::path away = dir.path().string() + ".away";
  testing::ScriptedHost host;
  pc::Machine machine(ConfigFor(pc::Adapter::Vga, dir.path().string()));
  machine.SetHost(&host);
  // F10 while the disk is out; two keys at the drive-door box, the disk goes back in before
  // the second; then the first screen of the new game.
  int waits = 0;
  host.onKeyWait = [&] {
    ++waits;
    if (waits == 1) fs::rename(dir.path(), away);
    if (waits == 3) fs::rename(away, dir.path());
  };
  host.Keys({testing::FunctionKeyWord(10), testing::kKeyEnter, testing::kKeyEnter});
  try {
    frontends::SystemProgram(machine);
    ADD_FAILURE() << "the program ended by itself";
  } catch (const pc::PowerOff& off) {
    EXPECT_EQ(off.exitCode, testing::ScriptedHost::kUnscriptedWait);
  }
  machine.SetHost(nullptr);
  if (fs::exists(away)) fs::rename(away, dir.path());

  ASSERT_EQ(host.screensAtKeyWait.size(), 4u);
  for (int i : {1, 2}) {
    EXPECT_EQ(RowText(host.screensAtKeyWait[i], 7, 14, 24), "Please close drive door,") << i;
  }
  const pc::TextScreen& started = host.screensAtKeyWait[3];
  EXPECT_EQ(RowText(started, 4, 3, 6), "Player");
  EXPECT_EQ(started.cells[2][38].attr & 0x0F, 3) << "the bells in the file's cyan";
  EXPECT_EQ(dir.Read("ZEL.DAT"), kOldFile) << "the user's file is not replaced by defaults";
}

// What DOS cannot see under the file's name is never replaced. A link to nothing is followed
// (a dotfile manager's link made before the first start): the file is made at its target and
// the link stays. A pipe, a socket, a device, or a link to what cannot be made stands in the
// way: the Door Open box, as for a directory, and the cause on standard error. A pipe would
// block a read for ever, so the game runs as a program of its own, with a time limit.
TEST(HostDisk, WhatIsNoFileUnderTheNameIsNeverReplaced) {
  const auto self = fs::read_symlink("/proc/self/exe");
  const std::string game = (self.parent_path().parent_path() / "doralu").string();
  struct Case {
    std::string what;
    std::string cause;  // on standard error; "" when the game starts
  };
  const Case cases[] = {
      {"pipe", "is a named pipe"},
      {"link to /dev/null", "is a device"},
      {"link to nothing", ""},
      {"link into a missing directory", "is a link to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, dotfiles;
    const fs::path name = dir.path() / "ZEL.DAT";
    if (c.what == "pipe") {
      ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
    } else if (c.what == "link to /dev/null") {
      fs::create_symlink("/dev/null", name);
    } else if (c.what == "link to nothing") {
      fs::create_symlink(dotfiles.path() / "zel.dat", name);
    } else {
      fs::create_symlink(dotfiles.path() / "missing" / "zel.dat", name);
    }
    const std::string command = "timeout 20 " + game + " --headless --dir " + dir.path().string() +
                                " wait:40 screen 2>" + (dotfiles.path() / "stderr").string();
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      EXPECT_EQ(pclose(p), 0);
    }
    std::ifstream in(dotfiles.path() / "stderr");
    const std::string err{std::istreambuf_iterator<char>(in), {}};
    const fs::file_status status = fs::symlink_status(name);
    if (c.cause.empty()) {
      EXPECT_NE(out.find("Player"), std::string::npos) << out;
      EXPECT_TRUE(fs::is_symlink(status)) << "the link stays";
      EXPECT_NE(dotfiles.Read("zel.dat").value_or("").find("Version 1.3"), std::string::npos);
      EXPECT_EQ(err, "ended: script\n");
    } else {
      EXPECT_NE(out.find(kWriteProtect), std::string::npos) << out;
      EXPECT_EQ(err.rfind("ended: script\ndoralu: '" + name.string() + "' " + c.cause, 0), 0u)
          << err;
      EXPECT_NE(err.find(", so no file can be written in its place: rename or remove it\n"),
                std::string::npos)
          << err;
      EXPECT_EQ(fs::is_symlink(status), c.what != "pipe") << "nothing replaced";
      EXPECT_EQ(fs::is_fifo(status), c.what == "pipe") << "nothing replaced";
    }
    size_t entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
      ++entries;
    EXPECT_EQ(entries, 1u) << "nothing made beside it";
  }
}

TEST(HostDisk, AFileCutShortAtAnyByteStartsWithItsWholeFieldsAndNumbersInRange) {
  for (size_t cut = 0; cut <= kOldFile.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    TempDir dir;
    dir.Write("ZEL.DAT", kOldFile.substr(0, cut));
    GameRig rig(ConfigFor(pc::Adapter::Cga, dir.path().string()));
    BuildSetupFileNotice(rig.game);
    LoadOrCreateSetupFile(rig.game);
    const Game& g = rig.game;
    EXPECT_EQ(g.setupFileCreated, 0);
    EXPECT_GE(g.playerCount, 1);
    EXPECT_LE(g.playerCount, 6);
    for (int color : {g.bellColor, g.titleColor, g.trimColor}) {
      EXPECT_GE(color, 0);
      EXPECT_LE(color, 15);
    }
    // Every line the cut left whole gives its own text.
    const char* texts[] = {"On", "Cyan", "Green", "Blue", "Num", "Down", "One", "One", "50"};
    size_t lineEnd = 0;
    for (int i = 0; i < 9; ++i) {
      lineEnd = kOldFile.find("\r\n", lineEnd) + 2;
      if (lineEnd <= cut) {
        EXPECT_EQ(g.CurrentSetup[i], texts[i]) << "field " << i;
      }
    }
  }
}

// A 3 GB file (sparse, so it costs the test no disk) of one endless line: the game reads no more
// than a line's limit of it and starts on the defaults, within a memory limit far below the
// file's size. Run as a program of its own, so the limit and a hang stay in that process.
TEST(HostDisk, AHugeFileStartsOnTheDefaultsWithoutReadingItAll) {
  const auto self = fs::read_symlink("/proc/self/exe");
  const std::string game = (self.parent_path().parent_path() / "doralu").string();
  TempDir dir;
  dir.Write("ZEL.DAT", "\"Off");
  fs::resize_file(dir / "ZEL.DAT", 3ULL << 30);
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;  // the sanitizer reserves more address space than any such limit
#else
  const std::string limit = "ulimit -v 1048576 && ";
#endif
  const std::string command = limit + "timeout 20 " + game + " --headless --adapter cga --dir " +
                              dir.path().string() + " wait:1 screen";
  std::string out;
  int status = -1;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    status = pclose(p);
  }
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("Player"), std::string::npos) << out.substr(0, 2000);
  EXPECT_EQ(fs::file_size(dir / "ZEL.DAT"), 3ULL << 30) << "the file is left as it was";
}

TEST(HostDisk, AFileOfTheUsersUnderTheProbeNameOutlivesStartsAndSaves) {
  TempDir dir;
  dir.Write("ZEL.DAT", kOldFile);
  dir.Write("LIKE-WOW.MAN", "the user's own notes");
  const frontends::HeadlessResult run = frontends::RunHeadless(
      {"--dir", dir.path().string(), "screen", "F2", "v", "Enter", "Esc", "F10", "screen"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(RowText(run.screens[1], 4, 3, 6), "Player");
  EXPECT_EQ(dir.Read("LIKE-WOW.MAN"), "the user's own notes");
  EXPECT_EQ(dir.Read("ZEL.DAT"), kOldFile) << "saved unchanged";
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "ZEL.DAT" || name == "LIKE-WOW.MAN") << name << " was left behind";
  }
}

// Files and links beside ZEL.DAT under the names a save once used for its scratch and probe
// files: a save writes into none of them, creates nothing where a link points, and leaves each
// as it was; only ZEL.DAT changes.
TEST(HostDisk, ASaveNeverTouchesAFileOrALinkBesideTheSetupFile) {
  TempDir dir, outside;
  dir.Write("ZEL.DAT", kOldFile);
  dir.Write("ZEL.$$$", "the user's own ZEL.$$$");
  outside.Write("precious", "outside the game's directory");
  fs::create_symlink(outside / "made-by-a-probe", dir / "LIKE-WOW.MAN");
  fs::create_symlink(outside / "precious", dir / "LIKE-WOW.M01");
  const frontends::HeadlessResult run = frontends::RunHeadless(
      {"--dir", dir.path().string(), "F2", "Right", "Enter", "v", "Enter", "Esc", "F10", "screen"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(dir.Read("ZEL.DAT"), kOldFile) << "the save went through";
  EXPECT_EQ(dir.Read("ZEL.$$$"), "the user's own ZEL.$$$");
  EXPECT_EQ(outside.Read("precious"), "outside the game's directory");
  EXPECT_FALSE(fs::exists(outside / "made-by-a-probe"));
  EXPECT_TRUE(fs::is_symlink(dir / "LIKE-WOW.MAN"));
  EXPECT_TRUE(fs::is_symlink(dir / "LIKE-WOW.M01"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4)
      << "nothing was left behind";
}

}  // namespace
}  // namespace doralu
