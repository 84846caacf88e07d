// The console's output files on a real file system: each replaces the old file whole at Close,
// keeping what the user set on it (mode, owner, a symbolic link to it), and two machines
// writing the same file at once each put down a whole file of their own.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc_test_support.h"
#include "support/temp_dir.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;
using doralu::testing::TempDir;

std::unique_ptr<Machine> MachineIn(const TempDir& dir) {
  MachineConfig c;
  c.directory = dir.path().string();
  return std::make_unique<Machine>(c);
}

// Writes lines to the DOS name and closes it: whether the close kept it.
bool Save(Machine& m, const std::string& dosName, const std::vector<std::string>& lines) {
  const int f = m.console().OpenForOutput(dosName);
  if (f <= 0) return false;
  for (const std::string& line : lines) m.console().WriteLine(f, line);
  return m.console().Close(f);
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t EntriesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(ConsoleOutput, TheFileKeepsItsMode) {
  for (const mode_t mode : {0600, 0640, 0604, 0755}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    dir.Write("ZEL.DAT", "old\r\n");
    ASSERT_EQ(::chmod((dir / "ZEL.DAT").c_str(), mode), 0);
    auto m = MachineIn(dir);
    ASSERT_TRUE(Save(*m, "zel.dat", {"new"}));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "ZEL.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(dir.Read("ZEL.DAT"), "new\r\n");
  }
}

TEST(ConsoleOutput, TheFileKeepsItsOwnerWhereTheHostPermits) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  TempDir dir;
  dir.Write("ZEL.DAT", "old\r\n");
  ASSERT_EQ(::chown((dir / "ZEL.DAT").c_str(), 1234, 5678), 0);
  auto m = MachineIn(dir);
  ASSERT_TRUE(Save(*m, "ZEL.DAT", {"new"}));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "ZEL.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
}

TEST(ConsoleOutput, AFileReachedThroughALinkIsReplacedWhereItLiesAndTheLinkStays) {
  TempDir dir, elsewhere;
  fs::create_directory(elsewhere / "deeper");
  std::ofstream(elsewhere / "deeper/real.dat") << "old\r\n";
  fs::create_symlink(elsewhere / "deeper/real.dat", elsewhere / "hop");
  fs::create_symlink(elsewhere / "hop", dir / "ZEL.DAT");  // a link to a link
  auto m = MachineIn(dir);
  ASSERT_TRUE(Save(*m, "ZEL.DAT", {"new"}));
  EXPECT_TRUE(fs::is_symlink(dir / "ZEL.DAT"));
  EXPECT_TRUE(fs::is_symlink(elsewhere / "hop"));
  EXPECT_EQ(Slurp(elsewhere / "deeper/real.dat"), "new\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  EXPECT_EQ(EntriesIn(elsewhere / "deeper"), 1u) << "nothing left beside the file";
}

// Two games saving at once: whichever closes last wins, and the file is one game's, whole.
TEST(ConsoleOutput, TwoMachinesWritingAtOnceEachLeaveAWholeFile) {
  TempDir dir;
  dir.Write("ZEL.DAT", "old\r\n");
  auto a = MachineIn(dir), b = MachineIn(dir);
  const int fa = a->console().OpenForOutput("ZEL.DAT");
  const int fb = b->console().OpenForOutput("ZEL.DAT");
  ASSERT_GT(fa, 0);
  ASSERT_GT(fb, 0);
  EXPECT_TRUE(a->console().WriteLine(fa, "game A, first line"));
  EXPECT_TRUE(b->console().WriteLine(fb, "B1"));
  EXPECT_TRUE(b->console().WriteLine(fb, "B2"));
  EXPECT_TRUE(b->console().Close(fb));
  EXPECT_EQ(dir.Read("ZEL.DAT"), "B1\r\nB2\r\n");
  EXPECT_TRUE(a->console().WriteLine(fa, "game A, a late second line"));
  EXPECT_TRUE(a->console().Close(fa));
  EXPECT_EQ(dir.Read("ZEL.DAT"), "game A, first line\r\ngame A, a late second line\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(ConsoleOutput, AFileNeverClosedOrNotWrittenWholeLeavesTheOldOne) {
  TempDir dir;
  dir.Write("ZEL.DAT", "old\r\n");
  {
    auto m = MachineIn(dir);
    const int f = m->console().OpenForOutput("ZEL.DAT");
    ASSERT_GT(f, 0);
    m->console().WriteLine(f, "never closed");
  }  // switched off
  EXPECT_EQ(dir.Read("ZEL.DAT"), "old\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);

  MachineConfig full;
  full.directory = dir.path().string();
  full.faults.diskFull = 1;
  Machine m(full);
  EXPECT_FALSE(Save(m, "ZEL.DAT", {"no room"}));
  EXPECT_EQ(dir.Read("ZEL.DAT"), "old\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace pc::testing
