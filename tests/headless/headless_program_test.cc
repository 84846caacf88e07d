// The doralu program's headless runner as a process: its pictures need no window program, and
// its scratch directory costs no disk syncs.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace frontends {
namespace {

namespace fs = std::filesystem;
using doralu::testing::TempDir;

fs::path BuiltProgram(const char* name) {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / name;
}

// Runs a shell command, its output to /dev/null; the exit status, or -1.
int Shell(const std::string& command) {
  const int status = std::system(("timeout 60 " + command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Head(const std::string& file, size_t n) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  return bytes.substr(0, static_cast<size_t>(in.gcount()));
}

// doralu alone, without the window program beside it, draws a script's pictures, whether the
// script comes on the command line, from a file or from standard input.
TEST(HeadlessProgram, DrawsPicturesWithoutTheWindowProgram) {
  const TempDir dir;
  fs::copy_file(BuiltProgram("doralu"), dir / "doralu");
  const std::string game = dir / "doralu";
  const std::string d = dir.path().string();
  std::ofstream(dir / "script") << "wait:1 png:" << d << "/file.png\n";
  ASSERT_EQ(Shell(game + " --headless wait:1 png:" + d + "/line.png"), 0);
  ASSERT_EQ(Shell(game + " --headless --script " + d + "/script"), 0);
  ASSERT_EQ(Shell("echo wait:1 png:" + d + "/stdin.png | " + game + " --headless --script -"), 0);
  for (const char* name : {"line.png", "file.png", "stdin.png"}) {
    EXPECT_EQ(Head(dir / name, 4), "\x89PNG") << name;
  }
  // The same picture each way: the first screen at the same emulated moment.
  EXPECT_EQ(Head(dir / "line.png", 1 << 20), Head(dir / "stdin.png", 1 << 20));
}

// The scratch directory of a run without --dir is removed at its end, so the setup file the
// first start writes there is not synced to the disk; in a directory of the user's it is.
TEST(HeadlessProgram, AScratchDirectoryIsNeverSynced) {
  if (Shell("strace -o /dev/null true") != 0) GTEST_SKIP() << "strace cannot run here";
  const TempDir dir;
  const std::string game = BuiltProgram("doralu").string();
  auto syncs = [&](const std::string& options) {
    const std::string log = dir / "strace.log";
    // LeakSanitizer cannot run under ptrace, and a sanitizer build would end with its error.
    EXPECT_EQ(
        Shell("env ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=fsync,fdatasync,sync,syncfs -o " +
              log + " " + game + " --headless " + options + " wait:40"),
        0);
    std::ifstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.find("sync") != std::string::npos && line.find("exited") == std::string::npos)
        ++count;
    }
    return count;
  };
  fs::create_directory(dir / "settings");
  EXPECT_GT(syncs("--dir " + dir / "settings"), 0);  // the check that the count sees them
  EXPECT_TRUE(fs::exists(dir / "settings/ZEL.DAT"));
  EXPECT_EQ(syncs(""), 0);
}

}  // namespace
}  // namespace frontends
