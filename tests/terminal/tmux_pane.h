#pragma once
// The game in a tmux pane of its own for the reading modes' tests: started with options and a
// setup file, driven by keys and raw mouse reports, read back as the pane's text and the place
// and visibility of its cursor. Events are found by polling the pane, never by fixed sleeps.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/headless_game.h"
#include "support/tmux.h"

namespace frontends {

class TmuxPane : public testing::Test {
 public:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    socket_ = "doralu_pane_" + std::to_string(getpid()) + "_" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
    UseSetupFile({});
  }
  void TearDown() override {
    if (!socket_.empty()) Tmux("kill-server 2>/dev/null");
  }

  // A setup file beforehand skips the first start's 30-second notice.
  void UseSetupFile(const doralu::testing::SetupFileText& file) {
    std::ofstream(dir_.path() / "ZEL.DAT", std::ios::binary) << file.Bytes();
  }

  static std::string Binary() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "doralu").string();
  }

  std::string Tmux(const std::string& args) {
    return doralu::testing::Shell("tmux -L " + socket_ + " -f /dev/null " + args);
  }

  // held: the game starts only at Go(), so that what the pane records has all it writes.
  void Start(const std::string& options, int width = 80, int height = 25,
             const std::string& env = "TERM=xterm-256color", bool held = false) {
    const std::string game = Binary() + " --dir " + dir_.path().string() + " " + options;
    const std::string hold =
        held ? "until [ -e " + (dir_.path() / "go").string() + " ]; do sleep 0.05; done; " : "";
    const std::string command = hold + "env -u TMUX -u COLORTERM LC_ALL=C.UTF-8 " + env + " " +
                                game + " 2>" + (dir_.path() / "stderr").string() + "; echo $? >" +
                                (dir_.path() / "status").string() + "; exec sleep 600";
    Tmux("new-session -d -s game -x " + std::to_string(width) + " -y " + std::to_string(height) +
         " '" + command + "'");
  }

  void Go() { std::ofstream(dir_.path() / "go") << ""; }

  std::string Screen() { return Tmux("capture-pane -p -t game"); }
  // "x y shown", 0-based, as tmux reports the pane's cursor.
  std::string Cursor() {
    return doralu::testing::Trimmed(
        Tmux("display -p -t game '#{cursor_x} #{cursor_y} #{cursor_flag}'"));
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t game " + keys); }
  void Raw(const std::string& bytes) {
    std::string hex;
    char two[4];
    for (const unsigned char c : bytes) {
      std::snprintf(two, sizeof two, "%02x ", c);
      hex += two;
    }
    Tmux("send-keys -t game -H " + hex);
  }
  void Resize(int width, int height) {
    Tmux("resize-window -t game -x " + std::to_string(width) + " -y " + std::to_string(height));
  }

  bool WaitFor(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(40)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return done();
  }
  bool WaitForText(const std::string& text) {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; });
  }
  // Until the pane stays the same for a while: the game waits for a key again (keys typed
  // during a spin are flushed as type-ahead, as on a PC).
  bool WaitForStill(std::chrono::milliseconds still = std::chrono::milliseconds(700)) {
    std::string last = Screen();
    auto since = std::chrono::steady_clock::now();
    return WaitFor([&] {
      const std::string now = Screen();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - since >= still;
    });
  }
  // The cursor at this place and shown; on failure the last report names where it was.
  ::testing::AssertionResult CursorComesTo(int column, int row) {
    const std::string want = std::to_string(column) + " " + std::to_string(row) + " 1";
    if (WaitFor([&] { return Cursor() == want; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cursor at " << Cursor() << ", not " << want << "\n"
                                         << Screen();
  }
  int WaitForExit() {
    const std::string path = (dir_.path() / "status").string();
    if (!WaitFor(
            [&] { return !doralu::testing::Trimmed(doralu::testing::ReadFile(path)).empty(); }))
      return -1;
    return std::stoi(doralu::testing::ReadFile(path));
  }

  doralu::testing::TempDir dir_;
  std::string socket_;
};

}  // namespace frontends
