// File and drive tests in a fresh directory, with DOS critical errors injected.
#include "fixture.h"

namespace doralu::testing {
namespace {

// Exercises the file and drive services on a temporary directory that serves as the emulated
// drive, with disk faults set in the machine's configuration. Results are checked twice: by the
// library's answer and by looking at the directory from the host side. This helper reads the
// critical error vector from the interrupt table at segment 0, where an entry is four bytes with
// the offset first, so 24h has its offset at 90h and its segment at 92h. Drive tests compare it
// before and after a call, since a probe must leave the program's handler in place.
pc::FarPtr Vector24(Lab& lab) {
  return {lab.machine.PeekWord(0, 0x24 * 4 + 2), lab.machine.PeekWord(0, 0x24 * 4)};
}

TEST(FileExists, FindsFilesByNameAndRejectsBadLengths) {
  TempDir dir;
  dir.Write("ZEL.DAT", "x");
  Lab lab(InDirectory(dir));
  EXPECT_TRUE(lab.lib.FileExists("ZEL.DAT"));
  EXPECT_TRUE(lab.lib.FileExists("zel.dat"));
  EXPECT_FALSE(lab.lib.FileExists("NONE.DAT"));
  // An empty name and names of 64 and 65 letters all have to give a plain false.
  EXPECT_FALSE(lab.lib.FileExists(""));
  EXPECT_FALSE(lab.lib.FileExists(std::string(65, 'A')));
  EXPECT_FALSE(lab.lib.FileExists(std::string(64, 'A')));
}

TEST(DriveReady, CriticalErrorGivesFalseWithoutAPrompt) {
  TempDir dir;
  Lab ready(InDirectory(dir));  // an empty directory is still a ready drive
  pc::FarPtr before = Vector24(ready);
  EXPECT_TRUE(ready.lib.DriveReady(""));
  EXPECT_EQ(Vector24(ready), before);

  pc::DiskFaults faults;
  // The fault is a count: with 1, the first call fails and the second finds the drive ready.
  faults.driveNotReady = 1;
  Lab notReady(InDirectory(dir, faults));
  before = Vector24(notReady);
  EXPECT_FALSE(notReady.lib.DriveReady(""));
  EXPECT_EQ(Vector24(notReady), before);
  EXPECT_TRUE(notReady.lib.DriveReady(""));  // the drive answers again
}

TEST(DriveWritable, ProbesAndLeavesNoFileBehind) {
  struct Case {
    const char* name;
    pc::DiskFaults faults;
    bool writable;
  } cases[] = {
      {"writable", {}, true},
      {"write-protected", {0, 1, 0}, false},
      {"not ready", {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Lab lab(InDirectory(dir, c.faults));
    pc::FarPtr before = Vector24(lab);
    EXPECT_EQ(lab.lib.DriveWritable(""), c.writable);
    // The directory starts empty, so a probe file left behind would be counted, also after a
    // failed attempt.
    EXPECT_EQ(dir.Count(), 0u);
    EXPECT_EQ(Vector24(lab), before);
  }
}

// A file of the user's that carries the probe name keeps its contents.
TEST(DriveWritable, NeverDestroysAnExistingProbeFile) {
  TempDir dir;
  dir.Write("LIKE-WOW.MAN", "keep me");
  Lab lab(InDirectory(dir));
  // The probe's name is already in use, yet the answer must still be true without the file being
  // emptied or deleted.
  EXPECT_TRUE(lab.lib.DriveWritable(""));
  EXPECT_EQ(dir.Read("LIKE-WOW.MAN"), "keep me");
  EXPECT_EQ(dir.Count(), 1u);

  pc::DiskFaults faults;
  faults.writeProtect = 1;
  // A second machine uses the same directory, now write-protected, so the failing path is also
  // shown to spare the file.
  Lab locked(InDirectory(dir, faults));
  EXPECT_FALSE(locked.lib.DriveWritable(""));
  EXPECT_EQ(dir.Read("LIKE-WOW.MAN"), "keep me");
}

TEST(DriveWritable, ADirectoryWithTheProbeNameStaysAndTheTestStillAnswers) {
  TempDir dir;
  std::filesystem::create_directory(dir / "LIKE-WOW.MAN");
  // Both this name and the directory's are taken, so the probe has to get its answer without using
  // either. A count of 2 afterwards means that nothing was added or removed.
  dir.Write("LIKE-WOW.M01", "mine too");
  Lab lab(InDirectory(dir));
  EXPECT_TRUE(lab.lib.DriveWritable(""));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "LIKE-WOW.MAN"));
  EXPECT_EQ(dir.Read("LIKE-WOW.M01"), "mine too");
  EXPECT_EQ(dir.Count(), 2u);
}

// Links planted under the probe names, to nothing and to a file outside: the probe follows
// neither, creates nothing outside the directory, and leaves the links as they were.
TEST(DriveWritable, ALinkPlantedUnderTheProbeNameIsNeverFollowed) {
  TempDir dir, outside;
  outside.Write("precious", "outside");
  // The target does not exist, so opening the link for creation would make a file outside the
  // directory. The second link has a real target, whose contents would be lost if it were opened
  // for writing.
  std::filesystem::create_symlink(outside / "made-by-the-probe", dir / "LIKE-WOW.MAN");
  std::filesystem::create_symlink(outside / "precious", dir / "LIKE-WOW.M01");
  Lab lab(InDirectory(dir));
  EXPECT_TRUE(lab.lib.DriveWritable(""));
  EXPECT_FALSE(std::filesystem::exists(outside / "made-by-the-probe"));
  EXPECT_EQ(outside.Read("precious"), "outside");
  // is_symlink looks at the link itself, so it also holds for a link to nothing, where exists
  // would be false.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LIKE-WOW.MAN"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LIKE-WOW.M01"));
  EXPECT_EQ(dir.Count(), 2u) << "the probe file is gone again";
}

TEST(GetFreeDiskSpace, ReportsBytesAndZeroOnAFullDisk) {
  TempDir dir;
  Lab lab(InDirectory(dir));
  EXPECT_GT(lab.lib.GetFreeDiskSpace(""), 0u);
  // A bare lower-case letter and a letter with a colon name the same drive. The amount is not
  // known beforehand, so the two answers are compared with one another.
  EXPECT_EQ(lab.lib.GetFreeDiskSpace("c"), lab.lib.GetFreeDiskSpace("C:"));

  pc::DiskFaults faults;
  faults.diskFull = 1;
  Lab full(InDirectory(dir, faults));
  EXPECT_EQ(full.lib.GetFreeDiskSpace(""), 0u);
}

}  // namespace
}  // namespace doralu::testing
