#pragma once
// The game in a tmux pane of its own, the fixture of every test that drives the terminal front
// end in tmux: started with options and a setup file, driven by keys and raw mouse reports, read
// back as the pane's text and modes and the place and visibility of its cursor. Events are found
// by polling the pane, never by fixed sleeps.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/headless_game.h"
#include "support/live_game.h"
#include "support/tmux.h"

namespace frontends {

// How a pane starts the game (TmuxPane::Start).
struct PaneStart {
  std::string options{};
  int width = 80;
  int height = 25;
  std::string env = "TERM=xterm-256color";
  std::string wrapper{};  // a command the game runs under (prlimit)
  bool held = false;      // the game starts only at Go(), so that a recording has all it writes
  std::string before{};   // shell commands run before the game, each ended by "; "
  std::string after{};    // and after it, once its status is recorded
};

class TmuxPane : public testing::Test {
 public:
  // How long a wait lasts unless it says otherwise, and how often it looks at the pane.
  explicit TmuxPane(std::chrono::milliseconds limit = std::chrono::seconds(40),
                    std::chrono::milliseconds poll = std::chrono::milliseconds(40))
      : limit_(limit), poll_(poll) {}

  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    socket_ = "doralu_pane_" + std::to_string(getpid()) + "_" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
    MakeSetupFile();
  }
  // The setup file the game finds at its first start.
  virtual void MakeSetupFile() { UseSetupFile({}); }
  void TearDown() override {
    if (!socket_.empty()) Tmux("kill-server 2>/dev/null");
  }

  // A setup file beforehand skips the first start's 30-second notice.
  void UseSetupFile(const doralu::testing::SetupFileText& file) {
    std::ofstream(dir_.path() / "ZEL.DAT", std::ios::binary) << file.Bytes();
  }

  std::string Tmux(const std::string& args) {
    return doralu::testing::Shell("tmux -L " + socket_ + " -f /dev/null " + args);
  }

  // What terminals say about themselves besides TERM (and tmux about itself in its panes): unset,
  // so that TERM alone decides the colours unless a case sets one.
  static constexpr const char* kUnsetTerminalVariables =
      "-u TMUX -u TERM_PROGRAM -u TERM_PROGRAM_VERSION -u COLORTERM -u XTERM_VERSION "
      "-u VTE_VERSION -u KONSOLE_VERSION -u KITTY_WINDOW_ID -u ALACRITTY_WINDOW_ID "
      "-u ALACRITTY_LOG -u WT_SESSION -u MLTERM -u STY -u DORALU_COLORS";

  // Starts the game in a pane of its own; the shell around it records how it ended, stays out
  // of the way of Ctrl-C (a handler of its own resets to the default action in the game) and
  // keeps the pane open after the game.
  void Start(const PaneStart& pane = {}) {
    const std::string hold =
        pane.held ? "until [ -e " + (dir_ / "go") + " ]; do sleep 0.05; done; " : "";
    const std::string command = hold + "trap : INT; " + pane.before + pane.wrapper + " env " +
                                kUnsetTerminalVariables + " LC_ALL=C.UTF-8 " + pane.env + " " +
                                doralu::testing::GameBinary() + " --dir " + dir_.path().string() +
                                " " + pane.options + " 2>" + (dir_ / "stderr") + "; echo $? >" +
                                (dir_ / "status") + "; " + pane.after + "exec sleep 600";
    Tmux("new-session -d -s game -x " + std::to_string(pane.width) + " -y " +
         std::to_string(pane.height) + " '" + command + "'");
  }

  void Go() { std::ofstream(dir_.path() / "go") << ""; }

  std::string Screen(bool escapes = false) {
    return Tmux(std::string("capture-pane -p -t game") + (escapes ? " -e" : ""));
  }
  std::string Row(int row) {  // 1-based
    std::istringstream lines(Screen());
    std::string line;
    for (int i = 0; i < row && std::getline(lines, line); ++i) {
    }
    return line;
  }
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

  bool WaitFor(const std::function<bool()>& done) { return WaitFor(done, limit_); }
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return doralu::testing::PollUntil(done, limit, poll_);
  }
  bool WaitForText(const std::string& text) { return WaitForText(text, limit_); }
  bool WaitForText(const std::string& text, std::chrono::milliseconds limit) {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; }, limit);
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
  // How the game ended: its exit status as the shell saw it (128 + n for signal n).
  int WaitForExit() {
    const std::string path = (dir_.path() / "status").string();
    if (!WaitFor(
            [&] { return !doralu::testing::Trimmed(doralu::testing::ReadFile(path)).empty(); }))
      return -1;
    return std::stoi(doralu::testing::ReadFile(path));
  }

  std::string Modes() {
    return doralu::testing::Trimmed(
        Tmux(std::string("display -p -t game '") + doralu::testing::kModesFormat + "'"));
  }
  int GamePid() {
    const std::string shell = doralu::testing::Trimmed(Tmux("display -p -t game '#{pane_pid}'"));
    return std::atoi(doralu::testing::Shell("pgrep -P " + shell + " doralu").c_str());
  }

  doralu::testing::TempDir dir_;
  std::string socket_;

 private:
  std::chrono::milliseconds limit_;
  std::chrono::milliseconds poll_;
};

}  // namespace frontends
