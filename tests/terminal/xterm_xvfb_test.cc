// Stock xterm (TERM=xterm) on a real X server (Xvfb), keys from the X server's own input
// (xdotool): keys typed while the reels turn start no second spin, as on a PC, and a key struck
// once they stopped still spins. The game's present log says when the screen changes; the game
// is recorded, and its replay's statistics window counts the spins. Skipped where Xvfb, xdotool
// or xterm is not installed.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "frontends/headless/headless_runner.h"
#include "support/frontend_temp_dir.h"
#include "support/live_game.h"
#include "support/tmux.h"

extern char** environ;

namespace frontends {
namespace {

using namespace std::chrono_literals;
using doralu::testing::ChangesShown;
using doralu::testing::GameBinary;
using doralu::testing::PollUntil;
using doralu::testing::ReadFile;
using doralu::testing::Shell;
using doralu::testing::Trimmed;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
  return PollUntil(done, limit, 20ms);
}

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

void End(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

class XtermUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                    "command -v xterm >/dev/null 2>&1"))
      GTEST_SKIP() << "Xvfb, xdotool or xterm is not installed";
    ASSERT_FALSE(dir_.path().empty());
    const auto made = RunHeadless({"--dir", dir_.path(), "wait:40"});  // no first-start notice
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    int display = 140 + getpid() % 200;
    while (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock")) ++display;
    display_ = ":" + std::to_string(display);
    xvfb_ = Spawn({"Xvfb", display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_GT(xvfb_, 0);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(socket); }));
  }
  void TearDown() override {
    End(xterm_);
    End(xvfb_);
  }

  // Stock xterm of 80 x 25 running the game, recorded, with its present log.
  void Start() {
    const std::string game = "echo $$ >" + (dir_ / "pid") + "; exec env -u TMUX -u COLORTERM " +
                             "-u TERM_PROGRAM -u XTERM_VERSION DORALU_PRESENT_LOG=" + log() + " " +
                             GameBinary() + " --dir " + dir_.path().string() + " --record " +
                             recording() + " 2>" + (dir_ / "stderr");
    setenv("DISPLAY", display_.c_str(), 1);
    xterm_ = Spawn({"xterm", "-tn", "xterm", "-geometry", "80x25+0+0", "-T", "doralu-trial", "-e",
                    "sh", "-c", game});
    ASSERT_GT(xterm_, 0);
    window_ = Trimmed(Shell("xdotool search --sync --name '^doralu-trial$' 2>/dev/null | head -1"));
    ASSERT_FALSE(window_.empty()) << "no xterm window";
    Shell("xdotool windowfocus --sync " + window_);
  }

  std::string log() const { return dir_ / "presents"; }
  std::string recording() const { return dir_ / "game.rec"; }

  // Keys from the X server's input, as a keyboard gives them (xterm takes no sent events).
  void Keys(const std::string& names) { Shell("xdotool key " + names); }

  // Until the screen showed no change for a while: the game waits for a key.
  bool WaitForStill(std::chrono::milliseconds still = 1000ms) {
    int last = ChangesShown(log());
    auto since = std::chrono::steady_clock::now();
    return WaitFor([&] {
      const int now = ChangesShown(log());
      if (now != last) last = now, since = std::chrono::steady_clock::now();
      return last > 0 && std::chrono::steady_clock::now() - since >= still;
    });
  }

  TempDir dir_;
  std::string display_, window_;
  pid_t xvfb_ = 0, xterm_ = 0;
};

// Ten trials of Space and then x, y, z while the reels turn, then a Space once they stopped: 11
// spins in all, and every typed key reached the PC's keyboard buffer (the recording holds it).
TEST_F(XtermUnderXvfb, KeysTypedDuringASpinAreLostAndAKeyAfterItSpins) {
  Start();
  ASSERT_TRUE(WaitForStill()) << "no first screen";
  constexpr int kTrials = 10;
  for (int trial = 0; trial <= kTrials; ++trial) {
    const int before = ChangesShown(log());
    Keys("space");
    ASSERT_TRUE(WaitFor([&] { return ChangesShown(log()) > before + 1; }))
        << "trial " << trial << ": the reels never turned";
    if (trial < kTrials) {
      Keys("x y z");
      const int typed = ChangesShown(log());
      ASSERT_TRUE(WaitFor([&] { return ChangesShown(log()) > typed; }, 2s))
          << "trial " << trial << ": the reels had stopped before the keys were typed";
    }
    ASSERT_TRUE(WaitForStill()) << "trial " << trial << ": the reels never stopped";
  }
  const int before = ChangesShown(log());
  Keys("F1");
  ASSERT_TRUE(WaitFor([&] { return ChangesShown(log()) > before; })) << "no statistics";
  ASSERT_TRUE(WaitForStill());
  const pid_t game = std::atoi(ReadFile(dir_ / "pid").c_str());
  ASSERT_GT(game, 0);
  kill(game, SIGTERM);
  ASSERT_TRUE(WaitFor([&] { return ReadFile(recording()).find("\nend ") != std::string::npos; }))
      << "the game did not end";

  std::istringstream lines(ReadFile(recording()));
  int typed = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::string word = line.substr(line.rfind(' ') + 1);
    if (line.starts_with("key ") && (word == "2d78" || word == "1579" || word == "2c7a")) ++typed;
  }
  EXPECT_EQ(typed, 3 * kTrials) << "typed keys that never reached the PC";
  std::filesystem::create_directory(dir_ / "replay");
  const auto r = RunHeadless({"--replay", recording(), "--dir", dir_ / "replay", "screen"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(\s+1\s+([0-9]+)\s+\$)"))) << r.out;
  EXPECT_EQ(std::stoi(m[1]), kTrials + 1) << "a key typed during a spin spun again\n" << r.out;
}

}  // namespace
}  // namespace frontends
