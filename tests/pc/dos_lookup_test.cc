// A DOS file call looks its name up directly: in a directory that may be searched but not
// listed (execute permission only), every call on an existing file still works, so none of them
// reads the directory; only a name that is not there under its upper-case form costs a listing.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pc/console.h"
#include "pc_test_support.h"
#include "support/temp_dir.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;

// Runs check in a child process that cannot list dir (an unprivileged user, as root cannot be
// refused); the exit status the check gives, or -1 when no such child can be made here.
int RunWhereTheDirectoryCannotBeListed(const fs::path& dir, const std::function<int()>& check) {
  ::chmod(dir.c_str(), 0311);  // searchable, not readable, even by its owner
  const pid_t child = ::fork();
  if (child == 0) {
    std::error_code ec;
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    if (fs::directory_iterator(dir, ec) != fs::directory_iterator())
      ::_exit(100);  // listed after all
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(dir.c_str(), 0700);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) return -1;
  return WEXITSTATUS(status);
}

TEST(DosLookup, AnExistingFileIsReachedWithoutReadingTheDirectory) {
  doralu::testing::TempDir dir;
  dir.Write("ZEL.DAT", "\"On\"\r\n");
  ::chmod((dir / "ZEL.DAT").c_str(), 0644);
  const int status = RunWhereTheDirectoryCannotBeListed(dir.path(), [&] {
    MachineConfig c;
    c.directory = dir.path().string();
    Machine m(c);
    FarPtr name = m.AllocateData(80);
    if (CallWithName(m, 0x4E00, "zel.dat", name, 0x27).carry) return 1;  // find first
    Regs opened = CallWithName(m, 0x3D00, "ZEL.DAT", name);
    if (opened.carry) return 2;
    Call(m, 0x21, 0x3E00, opened.ax);
    const int file = m.console().OpenForInput("zel.dat");
    if (file == 0) return 3;
    if (m.console().ReadLine(file) != "\"On\"") return 4;
    return 0;
  });
  if (status < 0) GTEST_SKIP() << "no unprivileged user to run as here";
  EXPECT_EQ(status, 0) << "1 find first, 2 open, 3 console open, 4 console read failed";
}

}  // namespace
}  // namespace pc::testing
