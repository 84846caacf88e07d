// The window on a real X server (Xvfb), the game on a live emulated PC, keys from the X server's
// own input (xdotool): what a player at the window sees. The program runs on this thread, as
// in the window's program; another one types and reads the screen the host last saw. Skipped
// where Xvfb or xdotool is not installed.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontends/window/window_host.h"
#include "pc/machine.h"
#include "program/run_program.h"
#include "support/live_game.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

extern char** environ;

namespace frontends {
namespace {

using namespace std::chrono_literals;
using doralu::testing::ChangesShown;
using doralu::testing::LastPresent;
using doralu::testing::ReadFile;
using doralu::testing::Shell;
using doralu::testing::Trimmed;

const std::string kSetupFile =
    "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
    "\"One\"\r\n\"50\"\r\n\" 4\",\" 6\",\" 6\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";

// The window's host, with the screen it last saw kept for the other thread.
class WatchedHost : public pc::Host {
 public:
  explicit WatchedHost(WindowHost& window) : window_(window) {}
  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    if (machine.screenVersion() != version_) {
      version_ = machine.screenVersion();
      std::lock_guard lock(mutex_);
      machine.Snapshot(screen_);
    }
    if (stop) throw pc::PowerOff{9};
    window_.Idle(machine, request);
  }
  void PlayTone(const pc::Tone& tone) override { window_.PlayTone(tone); }

  // Row (1-based) of the screen the host last saw, its characters as ASCII.
  std::string Row(int row) {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const pc::Cell& cell : screen_.cells[row - 1])
      text += cell.ch >= 0x20 && cell.ch < 0x7F ? char(cell.ch) : '#';
    return text;
  }
  std::string Screen() {
    std::string text;
    for (int row = 1; row <= pc::kRows; ++row) text += Row(row) + '\n';
    return text;
  }

  std::atomic<bool> stop{false};

 private:
  WindowHost& window_;
  uint64_t version_ = UINT64_MAX;
  std::mutex mutex_;
  pc::TextScreen screen_;
};

class WindowUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_FALSE(dir_.path().empty());
    dir_.Write("ZEL.DAT", kSetupFile);
    int display = 140 + getpid() % 200;
    while (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock")) ++display;
    const std::string name = ":" + std::to_string(display);
    const char* argv[] = {"Xvfb",         name.c_str(), "-screen", "0",
                          "1600x1000x24", "-nolisten",  "tcp",     nullptr};
    ASSERT_EQ(posix_spawnp(&xvfb_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(socket); }));
    setenv("DISPLAY", name.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");  // the dummy driver of the other window tests
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    return doralu::testing::PollUntil(done, limit, 20ms);
  }

  // Runs the game in the window while `play` drives it from another thread; play ends the game
  // (Esc) or the test stops it. Returns the program's exit status.
  int Play(const std::function<void(WatchedHost&, const std::string& window)>& play) {
    std::string error;
    auto window = WindowHost::Open(WindowOptions{}, error);
    if (!window) {
      ADD_FAILURE() << error;
      return -1;
    }
    pc::MachineConfig config;
    config.clock = pc::ClockMode::Live;
    config.directory = dir_.path().string();
    pc::Machine machine(config);
    WatchedHost host(*window);
    machine.SetHost(&host);
    std::thread driver([&] {
      const std::string id =
          Trimmed(Shell("xdotool search --sync --name 'Doralu Gibex' 2>/dev/null | head -1"));
      if (id.empty()) {
        ADD_FAILURE() << "the window did not appear";
      } else {
        Shell("xdotool windowfocus --sync " + id);
        play(host, id);
      }
      // Whatever play left, the program ends: any key wakes a host that waits for one.
      if (!host.stop) {
        host.stop = true;
        Shell("xdotool key --window " + id + " shift");
      }
    });
    int status = -1;
    try {
      status = doralu::RunProgram(machine);
    } catch (const pc::PowerOff& off) {
      status = off.exitCode;
    }
    host.stop = true;
    driver.join();
    machine.SetHost(nullptr);
    window->Close();
    return status;
  }

  doralu::testing::TempDir dir_;
  pid_t xvfb_ = 0;
};

// Until the screen the host sees stays the same for a while: the reels stopped.
bool WaitForStill(WatchedHost& host) {
  std::string last = host.Screen();
  auto since = std::chrono::steady_clock::now();
  const auto end = since + 20s;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
    const std::string now = host.Screen();
    if (now != last) last = now, since = std::chrono::steady_clock::now();
    if (std::chrono::steady_clock::now() - since >= 700ms) return true;
  }
  return false;
}

// Keys typed while the reels turn are type-ahead the next key wait flushes, as on a PC: they
// start no second spin. A key typed once the reels stopped spins them again.
TEST_F(WindowUnderXvfb, KeysTypedDuringASpinAreLostAndAKeyAfterItSpins) {
  int spinsAfterTyping = -1, spinsAfterControl = -1;
  const int status = Play([&](WatchedHost& host, const std::string&) {
    auto key = [](const std::string& names) { Shell("xdotool key " + names); };
    auto until = [&](const std::function<bool()>& done) { return WaitFor(done); };
    if (!until([&] { return host.Row(1).find("F2=Setup") != std::string::npos; })) {
      ADD_FAILURE() << host.Screen();
      return;
    }
    auto spinsShown = [&]() -> int {
      key("F1");
      if (!until([&] { return host.Screen().find("Press ESCape key") != std::string::npos; }))
        return -1;
      std::smatch m;
      const std::string screen = host.Screen();
      const int spins = std::regex_search(screen, m, std::regex(R"(\s+1\s+([0-9]+)\s+\$)"))
                            ? std::stoi(m[1])
                            : -2;
      key("Escape");
      until([&] { return host.Screen().find("Press ESCape key") == std::string::npos; });
      WaitForStill(host);
      return spins;
    };
    auto spin = [&](const std::string& typedMeanwhile) {
      const std::string still = host.Row(13);
      key("space");
      if (!until([&] { return host.Row(13) != still; })) ADD_FAILURE() << "the reels never turned";
      if (!typedMeanwhile.empty()) key(typedMeanwhile);
      if (!WaitForStill(host)) ADD_FAILURE() << "the reels never stopped";
    };
    spin("x y z");
    spinsAfterTyping = spinsShown();
    spin("");
    spinsAfterControl = spinsShown();
    key("Escape");
  });
  EXPECT_EQ(spinsAfterTyping, 1) << "a key typed during the spin spun again";
  EXPECT_EQ(spinsAfterControl, 2) << "a key after the spin did not spin";
  EXPECT_EQ(status, 0);
}

// The window's program stopped (kill -STOP) and continued goes on where it stood: the time away
// is no time for the emulated clock.
TEST_F(WindowUnderXvfb, StoppedAndContinuedTheGameDoesNotJumpAhead) {
  const std::string log = dir_ / "presents";
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string game = (self.parent_path().parent_path() / "doralu").string();
  const std::string dir = dir_.path().string();
  setenv("DORALU_PRESENT_LOG", log.c_str(), 1);
  const char* argv[] = {game.c_str(), "--window", "--dir", dir.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, game.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
  unsetenv("DORALU_PRESENT_LOG");
  const std::string id =
      Trimmed(Shell("xdotool search --sync --name 'Doralu Gibex' 2>/dev/null | head -1"));
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitFor([&] { return LastPresent(log).first > 0; }));
  const auto before = LastPresent(log);
  kill(pid, SIGSTOP);
  std::this_thread::sleep_for(2s);  // the time away, not a wait for an event
  kill(pid, SIGCONT);
  Shell("xdotool key --window " + id + " space");  // a spin: pictures again
  EXPECT_TRUE(WaitFor([&] { return LastPresent(log).first > before.first; }));
  const auto after = LastPresent(log);
  const int64_t hostUs = (after.first - before.first) / 1000,
                emulatedUs = after.second - before.second;
  EXPECT_GE(hostUs - emulatedUs, 1'900'000) << "host " << hostUs << " us, emulated " << emulatedUs;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The game's window on its own (doralu --window, a program of its own), watched through its
// present log and screenshots of the X server's.
class GameWindow {
 public:
  GameWindow(const doralu::testing::TempDir& dir, const std::string& options) : dir_(dir) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string game = (self.parent_path().parent_path() / "doralu").string();
    // The state directory too is the test's, so no size a player gave the window applies.
    const std::string command = "DORALU_PRESENT_LOG=" + log() +
                                " XDG_STATE_HOME=" + dir_.path().string() + " exec " + game +
                                " --window --dir " + dir_.path().string() + " " + options + " 2>" +
                                (dir_ / "stderr");
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      pid_ = 0;
    id_ = Trimmed(Shell("xdotool search --sync --name 'Doralu Gibex' 2>/dev/null | head -1"));
  }
  ~GameWindow() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  const std::string& id() const { return id_; }
  pid_t pid() const { return pid_; }
  std::string log() const { return dir_ / "presents"; }

  // Until the window showed no change for a while: the game waits for a key again.
  bool WaitForStill(std::chrono::milliseconds still = 700ms) {
    int last = ChangesShown(log());
    auto since = std::chrono::steady_clock::now();
    const auto end = since + 20s;
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(50ms);
      const int now = ChangesShown(log());
      if (now != last) last = now, since = std::chrono::steady_clock::now();
      if (last > 0 && std::chrono::steady_clock::now() - since >= still) return true;
    }
    return false;
  }

  // Does what input does (an xdotool command), then waits for the change it shows and for the
  // game to wait again.
  bool Strike(const std::string& input, std::chrono::milliseconds still = 700ms) {
    const int before = ChangesShown(log());
    Shell("xdotool " + input);
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (ChangesShown(log()) == before) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return WaitForStill(still);
  }
  bool Key(const std::string& key) { return Strike("key --window " + id_ + " " + key); }

  // The window's picture as a file.
  std::string Screenshot(const std::string& name) {
    const std::string path = dir_ / name;
    Shell("import -window " + id_ + " png:" + path + " 2>/dev/null");
    return path;
  }

  // Ends the game with a signal; its exit status as a shell gives it (128 + N).
  int End(int sig) {
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

 private:
  const doralu::testing::TempDir& dir_;
  pid_t pid_ = 0;
  int status_ = -1;
  std::string id_;
};

// Whether two pictures are the same dot for dot.
bool SamePicture(const std::string& a, const std::string& b) {
  return Trimmed(Shell("compare -metric AE " + a + " " + b + " null: 2>&1")) == "0";
}

// Spins, the Setup menu by keys and by mouse, Sound off and a Save, the statistics: a game
// recorded in the window and ended by SIGTERM replays headless, twice, to the picture the window
// showed last and the setup file it saved.
TEST_F(WindowUnderXvfb, ARecordedGameReplaysToItsLastPictureAndSetupFile) {
  if (std::system("command -v import >/dev/null 2>&1 && command -v compare >/dev/null 2>&1"))
    GTEST_SKIP() << "ImageMagick (import, compare) is not installed";
  const std::string before = ReadFile(dir_ / "ZEL.DAT");
  const std::string recording = dir_ / "game.rec";
  GameWindow game(dir_, "--record " + recording);
  ASSERT_FALSE(game.id().empty()) << "the window did not appear";
  ASSERT_TRUE(game.WaitForStill()) << "no first screen";
  Shell("xdotool windowfocus --sync " + game.id());
  for (int spin = 0; spin < 2; ++spin) ASSERT_TRUE(game.Key("space")) << "spin " << spin;
  for (const char* key : {"F2", "Right", "Down", "Escape"}) ASSERT_TRUE(game.Key(key)) << key;
  // A left press and release on the menu bar's "Title" (row 4, columns 21-25) opens its
  // pull-down; 9 x 16 dots a character, the window at its first size showing the picture 1:1.
  const std::string x = std::to_string(22 * 9 + 4), y = std::to_string(3 * 16 + 8);
  Shell("xdotool mousemove --window " + game.id() + " " + x + " " + y);
  ASSERT_TRUE(game.WaitForStill());
  ASSERT_TRUE(game.Strike("mousedown 1")) << "the pull-down did not open";
  Shell("xdotool mouseup 1");
  ASSERT_TRUE(game.WaitForStill());
  ASSERT_TRUE(game.Key("Escape"));
  for (const char* key : {"s", "Down", "Return", "v", "Return"}) ASSERT_TRUE(game.Key(key)) << key;
  ASSERT_TRUE(WaitFor([&] { return ReadFile(dir_ / "ZEL.DAT") != before; })) << "no Save";
  ASSERT_TRUE(game.Key("Escape"));
  ASSERT_TRUE(game.Key("F1")) << "no statistics";
  // The picture in each phase of blinking text, should it show any.
  std::vector<std::string> shown{game.Screenshot("shown0.png")};
  const auto phases = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < phases && shown.size() < 2) {
    std::this_thread::sleep_for(100ms);
    const std::string next = game.Screenshot("shown1.png");
    if (!SamePicture(shown[0], next)) shown.push_back(next);
  }
  EXPECT_EQ(game.End(SIGTERM), 128 + SIGTERM);
  const std::string text = ReadFile(recording);
  EXPECT_EQ(text.substr(0, 19), "doralu recording 1\n");
  ASSERT_NE(text.rfind("\nend "), std::string::npos) << "no end line";
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string doralu = (self.parent_path().parent_path() / "doralu").string();
  for (const char* replay : {"replay1", "replay2"}) {
    const std::string dir = dir_ / replay, picture = dir_ / (std::string(replay) + ".png");
    std::filesystem::create_directory(dir);
    const std::string run = "'" + doralu + "' --headless --replay '" + recording + "' --dir '" +
                            dir + "' png:'" + picture + "' 2>/dev/null; echo status $?";
    EXPECT_EQ(Trimmed(Shell(run)), "status 0") << replay;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&](const std::string& p) { return SamePicture(p, picture); }))
        << replay << ": the replay's last picture is not the window's";
    EXPECT_EQ(ReadFile(dir + "/ZEL.DAT"), ReadFile(dir_ / "ZEL.DAT")) << replay;
  }
}

// SIGHUP, Ctrl-C and SIGTERM end the window's game as they end the terminal's: by the signal,
// its recording with an end line where it stood.
TEST_F(WindowUnderXvfb, EndingSignalsEndTheRecording) {
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
    const std::string recording = dir_ / ("game" + std::to_string(sig) + ".rec");
    GameWindow game(dir_, "--record " + recording);
    ASSERT_FALSE(game.id().empty()) << "the window did not appear";
    ASSERT_TRUE(game.WaitForStill()) << "no first screen";
    EXPECT_EQ(game.End(sig), 128 + sig) << strsignal(sig);
    const std::string text = ReadFile(recording);
    EXPECT_NE(text.rfind("\nend "), std::string::npos) << strsignal(sig) << ": no end line";
  }
}

}  // namespace
}  // namespace frontends
