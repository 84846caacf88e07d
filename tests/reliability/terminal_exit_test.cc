// Every way the game leaves a real terminal hands it back as it found it: the line settings
// (stty), the normal screen, the cursor, the keypad and mouse reporting off. tmux runs the game
// in a pane whose shell records the line settings before and after; a lost terminal must end
// the game instead of leaving it running. Skipped only where tmux is not installed.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "support/tmux.h"
#include "terminal/tmux_pane.h"

namespace {

using namespace std::chrono_literals;

using doralu::testing::kModesOff;
using doralu::testing::ReadFile;
using doralu::testing::Trimmed;

// One setup file for every case: Game 2 from 1 point, so the first spin on a monochrome
// display wins (a payline of 000 leaves the point, and the next spin wins).
const char kSetupFile[] =
    "\"Off\"\r\n\"Mono\"\r\n\"Mono\"\r\n\"Mono\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
    "\"Two\"\r\n\"1\"\r\n\" 7\",\" 15\",\" 7\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";

// Twenty seconds a wait, the pane looked at every 50 ms.
class TerminalExit : public frontends::TmuxPane {
 public:
  TerminalExit() : TmuxPane(20s, 50ms) {}

  void MakeSetupFile() override { std::ofstream(dir_ / "ZEL.DAT", std::ios::binary) << kSetupFile; }

  // A case in a tmux server of its own; the pane's shell records the line settings around the
  // game.
  void StartCase(const std::string& name) {
    socket_ = "doralu_exit_" + std::to_string(getpid()) + "_" + name;
    Start({.options = "--adapter mda",
           .before = "stty -g >" + (dir_ / "before") + "; ",
           .after = "stty -g >" + (dir_ / "after") + "; "});
  }

  // The game is over and the terminal is as it was before it started.
  void ExpectHandedBack(int status) {
    const bool after = WaitFor([&] { return !Trimmed(ReadFile(dir_ / "after")).empty(); });
    EXPECT_EQ(after ? WaitForExit() : -1, status) << ReadFile(dir_ / "stderr");
    EXPECT_EQ(Trimmed(ReadFile(dir_ / "after")), Trimmed(ReadFile(dir_ / "before")))
        << "line settings";
    EXPECT_EQ(Modes(), kModesOff);
    EXPECT_EQ(Screen().find("F2=Setup"), std::string::npos) << "still the game's screen";
  }
};

TEST_F(TerminalExit, NAtThePlayAgainPromptAndSignalsRestoreTheLineSettingsToo) {
  struct Case {
    const char* name;
    std::function<void(TerminalExit&)> act;
    int status;
  };
  auto signal = [](int sig) { return [sig](TerminalExit& t) { ::kill(t.GamePid(), sig); }; };
  const Case cases[] = {
      {"n",
       [](TerminalExit& t) {
         // Spins until the game is won; the winner display runs to the prompt.
         t.WaitFor(
             [&] {
               if (t.Screen().find("play again") != std::string::npos) return true;
               if (t.Screen().find("F2=Setup") != std::string::npos) t.Keys("Space");
               return false;
             },
             60s);
         t.Keys("n");
       },
       0},
      {"Esc", [](TerminalExit& t) { t.Keys("Escape"); }, 0},
      {"INT", [](TerminalExit& t) { t.Keys("C-c"); }, 128 + SIGINT},
      {"TERM", signal(SIGTERM), 128 + SIGTERM},
      {"HUP", signal(SIGHUP), 128 + SIGHUP},
      {"ABRT", signal(SIGABRT), 128 + SIGABRT},  // an internal error that aborts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ / "after");
    StartCase(c.name);
    ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
    c.act(*this);
    ExpectHandedBack(c.status);
    Tmux("kill-server 2>/dev/null");
  }
}

// A directory in ZEL.DAT's place holds the game at the Door Open/Write Protect box, which asks
// again after every key; Ctrl-C ends it, the terminal comes back, and standard error says what
// stood in the way, which the box could not.
TEST_F(TerminalExit, CtrlCAtTheEndlessDiskBoxNamesWhatStoodInTheWay) {
  std::filesystem::remove(dir_ / "ZEL.DAT");
  std::filesystem::create_directory(dir_ / "ZEL.DAT");
  StartCase("box");
  ASSERT_TRUE(
      WaitFor([&] { return Screen().find("Door Open/Write Protect") != std::string::npos; }, 40s))
      << Screen();
  Keys("C-c");
  ExpectHandedBack(128 + SIGINT);
  EXPECT_EQ(ReadFile(dir_ / "stderr"),
            "doralu: '" + (dir_ / "ZEL.DAT") +
                "' is a directory, so no file can be written in its place: rename or remove it\n");
}

TEST_F(TerminalExit, ALostTerminalEndsTheGame) {
  StartCase("lost");
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  Keys("F2");  // the menu polls the keyboard without waiting
  ASSERT_TRUE(WaitForText("Sound  Bells")) << Screen();
  const int pid = GamePid();
  ASSERT_GT(pid, 0);
  Tmux("kill-server");
  // Gone, or ended and waiting to be reaped by whoever took it over from the pane's shell.
  const auto ended = [&] {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z");
  };
  EXPECT_TRUE(WaitFor(ended, 10s)) << "the game runs on without its terminal";
}

}  // namespace
