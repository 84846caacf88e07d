// A terminal that stopped taking output (Ctrl-S where flow control is on, or a terminal that no
// longer reads) must not keep the game from ending: on a pseudo-terminal of the test's own,
// output is suspended (tcflow) while the game draws, then SIGTERM must end it at once with the
// line settings handed back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "frontends/headless/headless_runner.h"
#include "support/frontend_temp_dir.h"
#include "support/live_game.h"

namespace frontends {
namespace {

using namespace std::chrono_literals;

// Reads what the game wrote until text shows up or the time is over.
bool ReadUntil(int master, const std::string& text, std::chrono::milliseconds limit) {
  std::string seen;
  const auto end = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < end) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      seen.append(buffer, static_cast<size_t>(n));
      if (seen.find(text) != std::string::npos) return true;
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  return false;
}

TEST(StoppedOutput, SigtermEndsTheGameWithinASecondAndHandsTheLineSettingsBack) {
  TempDir dir;
  const auto made = RunHeadless({"--dir", dir.path(), "wait:40"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;

  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  const std::string binary = doralu::testing::GameBinary();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(master);
    login_tty(slave);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(binary.c_str(), binary.c_str(), "--dir", dir.path().c_str(), nullptr);
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  ASSERT_TRUE(ReadUntil(master, "F2=Setup", 10s)) << "the game never drew its screen";

  termios playing{};
  ASSERT_EQ(tcgetattr(slave, &playing), 0);
  EXPECT_EQ(playing.c_iflag & (IXON | IXOFF), 0u) << "flow control left on";

  // Output stops; a spin then keeps the game writing into the stopped terminal.
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);
  ASSERT_EQ(write(master, " ", 1), 1);
  std::this_thread::sleep_for(500ms);
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - sent < 3s) {
    std::this_thread::sleep_for(10ms);
  }
  const auto took = std::chrono::steady_clock::now() - sent;
  tcflow(slave, TCOON);
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_EQ(ended, pid) << "still running 3 s after SIGTERM";
  EXPECT_LT(took, 1s);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace frontends
