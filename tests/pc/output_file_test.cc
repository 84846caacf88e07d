// The program's output files against what may stand at the name: a regular file is replaced
// whole or kept whole, anything else is written where it stands (or refused, for a setup file)
// and never removed; a link to nothing is followed; a read-only file is kept; the scratch
// files of killed processes are swept, another machine's are not.

#include "pc/output_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;
using doralu::testing::TempDir;

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file-size limit of a few bytes, for writes that fail half way, as on a full disk.
class SizeLimit {
 public:
  explicit SizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};

TEST(OutputFile, ARegularFileIsReplacedWholeOrKeptWhole) {
  TempDir dir;
  dir.Write("a.png", "old contents");
  ASSERT_EQ(::chmod((dir / "a.png").c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteWholeOutput(dir / "a.png", "new", error)) << error;
  EXPECT_EQ(dir.Read("a.png"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "a.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the mode is the old file's";
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"a.png"});

  // A write that fails half way (past the size limit, as on a full disk) keeps the old file.
  const std::string big(64 * 1024, 'x');
  {
    SizeLimit limit(1024);
    EXPECT_FALSE(WriteWholeOutput(dir / "a.png", big, error));
  }
  EXPECT_NE(error.find("cannot write '" + (dir / "a.png") + "'"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("a.png"), "new");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"a.png"}) << "no scratch file left";
  // A new file that fails leaves nothing.
  {
    SizeLimit limit(1024);
    EXPECT_FALSE(WriteWholeOutput(dir / "b.png", big, error));
  }
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"a.png"});
}

// The device a failed picture was written to stays: a link to /dev/full (so that even a run as
// root cannot lose the device itself) is written through, fails, and is still there.
TEST(OutputFile, WhatIsNoRegularFileIsWrittenInPlaceAndNeverRemoved) {
  TempDir dir;
  fs::create_symlink("/dev/full", dir / "full.png");
  std::string error;
  EXPECT_FALSE(WriteWholeOutput(dir / "full.png", "a picture", error));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "full.png"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"full.png"});

  // /dev/null takes it, and stays a device; so does a pipe, read at its other end.
  ASSERT_TRUE(WriteWholeOutput("/dev/null", "a picture", error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string self = "/proc/self/fd/" + std::to_string(ends[1]);
  ASSERT_TRUE(WriteWholeOutput(self, "through the pipe", error)) << error;
  ::close(ends[1]);
  char got[64] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 16);
  EXPECT_STREQ(got, "through the pipe");
  ::close(ends[0]);

  // A regular file behind /proc's links (standard output sent to a file) is written where it
  // stands, after what it holds, not replaced behind the shell's back.
  dir.Write("out.txt", "before ");
  const int fd = ::open((dir / "out.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(WriteWholeOutput("/proc/self/fd/" + std::to_string(fd), "after", error)) << error;
  ::close(fd);
  EXPECT_EQ(dir.Read("out.txt"), "before after");
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"full.png", "out.txt"}));
}

TEST(OutputFile, ASetupFileRefusesWhatIsNoRegularFileAndSaysWhatItIs) {
  struct Case {
    const char* what;
    std::string expected;
  };
  const Case cases[] = {{"pipe", "a named pipe"},
                        {"socket", "a socket"},
                        {"link to /dev/null", "a device"},
                        {"directory", "a directory"},
                        {"link to a link to nothing in a missing directory", "a link to"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "ZEL.DAT";
    const std::string what = c.what;
    int listener = -1;
    if (what == "pipe") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else if (what == "socket") {
      listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path);
      std::strcpy(address.sun_path, path.c_str());
      ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    } else if (what == "link to /dev/null") {
      fs::create_symlink("/dev/null", path);
    } else if (what == "directory") {
      fs::create_directory(path);
    } else {
      fs::create_symlink(dir / "hop", path);
      fs::create_symlink(dir / "missing/ZEL.DAT", dir / "hop");
    }
    const auto before = NamesIn(dir.path());
    OutputFile out;
    EXPECT_FALSE(OpenOutput(path, OutputKind::Setup, out));
    EXPECT_TRUE(out.inTheWay);
    EXPECT_EQ(out.cause.rfind("'" + path + "' is " + c.expected, 0), 0u) << out.cause;
    EXPECT_NE(out.cause.find("rename or remove it"), std::string::npos) << out.cause;
    EXPECT_EQ(NamesIn(dir.path()), before) << "nothing replaced, nothing left beside it";
    if (listener >= 0) ::close(listener);
  }
}

// The name in a message is quoted with its control bytes as \xHH: a directory whose name
// retitles and clears the terminal does neither when the message names it.
TEST(OutputFile, MessagesShowControlBytesInNamesEscaped) {
  TempDir dir;
  const std::string hostile = dir / "\x1b]0;owned\x07\x1b[2J";
  fs::create_directory(hostile);
  fs::create_directory(hostile + "/ZEL.DAT");
  OutputFile out;
  EXPECT_FALSE(OpenOutput(hostile + "/ZEL.DAT", OutputKind::Setup, out));
  EXPECT_NE(out.cause.find("\\x1b]0;owned\\x07\\x1b[2J/ZEL.DAT' is a directory"), std::string::npos)
      << out.cause;
  std::string error;
  EXPECT_FALSE(WriteWholeOutput(hostile + "/missing/x.png", "x", error));
  for (const std::string& message : {out.cause, error, NameInTheWay(hostile, "a directory")}) {
    EXPECT_EQ(message.find_first_of("\x1b\x07"), std::string::npos) << message;
  }
}

TEST(OutputFile, ALinkToNothingIsFollowedAndStays) {
  for (const OutputKind kind : {OutputKind::Setup, OutputKind::Whole}) {
    TempDir dir, dotfiles;
    fs::create_symlink(dotfiles / "zel.dat", dir / "ZEL.DAT");  // made before the file is
    OutputFile out;
    ASSERT_TRUE(OpenOutput(dir / "ZEL.DAT", kind, out)) << out.cause;
    std::fputs("settings\r\n", out.file);
    ASSERT_TRUE(FinishOutput(out));
    EXPECT_TRUE(fs::is_symlink(dir / "ZEL.DAT"));
    EXPECT_EQ(dotfiles.Read("zel.dat"), "settings\r\n");
    EXPECT_EQ(NamesIn(dotfiles.path()), std::vector<std::string>{"zel.dat"});
  }
}

TEST(OutputFile, AReadOnlyFileIsKept) {
  for (const mode_t mode : {0444, 0400, 0000}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    dir.Write("ZEL.DAT", "kept");
    ASSERT_EQ(::chmod((dir / "ZEL.DAT").c_str(), mode), 0);
    OutputFile out;
    EXPECT_FALSE(OpenOutput(dir / "ZEL.DAT", OutputKind::Setup, out));
    EXPECT_TRUE(out.readOnly);
    EXPECT_FALSE(out.inTheWay);
    EXPECT_EQ(out.cause, "'" + (dir / "ZEL.DAT") + "' is read-only, so it was kept as it is");
    ::chmod((dir / "ZEL.DAT").c_str(), 0600);
    EXPECT_EQ(dir.Read("ZEL.DAT"), "kept");
  }
}

// Until the output is finished nothing of it has a name where the file system has unnamed
// files, so a kill -9 or a power cut in the middle of it leaves nothing behind.
TEST(OutputFile, AnOutputUnderWayHasNoNameUntilItIsFinished) {
  TempDir dir;
  dir.Write("ZEL.DAT", "old");
  OutputFile out;
  ASSERT_TRUE(OpenOutput(dir / "ZEL.DAT", OutputKind::Setup, out));
  if (!out.unnamed) GTEST_SKIP() << "this file system has no unnamed files (O_TMPFILE)";
  std::fputs("new", out.file);
  std::fflush(out.file);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"ZEL.DAT"});
  ASSERT_TRUE(FinishOutput(out));
  EXPECT_EQ(dir.Read("ZEL.DAT"), "new");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"ZEL.DAT"});
}

TEST(OutputFile, TheSweepRemovesOnlyThisMachinesScratchFilesWhoseProcessIsGone) {
  TempDir dir;
  // A process that has ended: a child, waited for.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string mine = ScratchNameFor("ZEL.DAT");  // ".ZEL.DAT.HOST.BOOT.PID.N"
  const size_t pidAt = mine.rfind('.', mine.rfind('.') - 1) + 1;
  const std::string prefix = mine.substr(0, pidAt);  // ".ZEL.DAT.HOST.BOOT."
  const std::string host = prefix.substr(9, prefix.rfind('.', prefix.size() - 2) - 9);
  const std::string ofGone = prefix + std::to_string(gone) + ".1";
  const std::string ofParent = prefix + std::to_string(::getppid()) + ".1";
  const std::string ofMine = mine;
  const std::string ofAnotherBoot = ".ZEL.DAT." + host + ".0badb00d." + std::to_string(gone) + ".2";
  const std::string ofAnotherMachine = ".ZEL.DAT.elsewhere.12345678." + std::to_string(gone) + ".3";
  const std::string notOurs = ".ZEL.DAT.1234-5-6";
  for (const std::string& name :
       {ofGone, ofParent, ofMine, ofAnotherBoot, ofAnotherMachine, notOurs, std::string("ZEL.DAT")})
    dir.Write(name, "x");
  SweepStaleScratchFiles(dir.path().string());
  std::vector<std::string> left = {ofParent, ofMine, ofAnotherMachine, notOurs, "ZEL.DAT"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(NamesIn(dir.path()), left);
}

}  // namespace
}  // namespace pc::testing
