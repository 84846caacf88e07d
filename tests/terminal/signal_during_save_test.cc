// A save that a signal ends (the terminal closed while the file is synced, a kill) leaves the
// old file whole and no scratch file beside it, and the program still ends by that signal.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "frontends/terminal/terminal_restore.h"
#include "pc/output_file.h"
#include "support/temp_dir.h"

namespace frontends {
namespace {

using doralu::testing::TempDir;

TEST(SignalDuringSave, LeavesTheOldFileWholeAndNoScratchFile) {
  for (const int sig : {SIGHUP, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    dir.Write("ZEL.DAT", "old\r\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ArmTerminalRestore("");
      pc::OutputFile out;
      if (!pc::OpenOutput(dir / "ZEL.DAT", pc::OutputKind::Setup, out)) ::_exit(1);
      std::fputs("half of a new", out.file);
      std::fflush(out.file);
      ::raise(sig);  // in the middle of the save, where a slow sync would be
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(dir.Read("ZEL.DAT"), "old\r\n");
    EXPECT_EQ(dir.Count(), 1u) << "no scratch file beside it";
  }
}

}  // namespace
}  // namespace frontends
