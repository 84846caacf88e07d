// The terminal front end end to end, in a real terminal: tmux runs the game in a pane of
// 80 x 25; keys go in with send-keys, mouse reports as raw bytes, and the pane's contents and
// modes come back out. Skipped only where tmux is not installed.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "frontends/terminal/colors.h"
#include "support/frontend_temp_dir.h"
#include "support/live_game.h"
#include "support/tmux.h"
#include "test_terminal.h"
#include "tmux_pane.h"

extern char** environ;

namespace frontends {
namespace {

using namespace std::chrono_literals;

using doralu::testing::GameBinary;
using doralu::testing::kModesOff;
using doralu::testing::LastPresent;
using doralu::testing::ReadFile;
using doralu::testing::Shell;
using doralu::testing::Trimmed;

// Fifteen seconds a wait, the pane looked at every 50 ms.
class TerminalInTmux : public TmuxPane {
 public:
  TerminalInTmux() : TmuxPane(15s, 50ms) {}

  // The setup file the game itself makes at a first start, past its 30-second notice.
  void MakeSetupFile() override {
    ASSERT_FALSE(dir_.path().empty());
    const auto made = RunHeadless({"--dir", dir_.path(), "wait:40"});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
  }
};

TEST_F(TerminalInTmux, StartsInPcColoursAndSpinsWithVisibleMotion) {
  Start();
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  EXPECT_EQ(Modes().substr(0, 1), "1");  // the alternate screen while it runs

  // Every colour the pane shows is one of the 16 PC colours' 256-colour entries.
  const std::string coloured = Screen(true);
  const std::set<int> allowed(kXterm256.begin(), kXterm256.end());
  const std::regex colour("\x1b\\[(?:[0-9;]*;)?[34]8;5;([0-9]+)");
  int seen = 0;
  for (auto it = std::sregex_iterator(coloured.begin(), coloured.end(), colour);
       it != std::sregex_iterator(); ++it, ++seen) {
    EXPECT_TRUE(allowed.count(std::stoi((*it)[1]))) << (*it)[0];
  }
  EXPECT_GT(seen, 5);
  EXPECT_NE(coloured.find("38;5;130"), std::string::npos) << "brown is entry 130";

  // The reels' payline row goes through several states before it stops.
  const std::string before = Row(13);
  Keys("Space");
  std::set<std::string> states;
  WaitFor(
      [&] {
        states.insert(Row(13));
        return states.size() >= 4;
      },
      10s);
  EXPECT_GE(states.size(), 4u) << before;
  ASSERT_TRUE(WaitForStill()) << "the reels never stopped";
  // Standard error, the same terminal, is left alone while the game has the screen.
  EXPECT_EQ(ReadFile(dir_ / "stderr"), "");
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

// Keys typed while the reels turn are type-ahead the next key wait flushes, as on a PC: they
// start no second spin. A key typed once the reels stopped spins them again.
TEST_F(TerminalInTmux, KeysTypedDuringASpinAreLostAndAKeyAfterItSpins) {
  Start();
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  // The spins so far, from the statistics window (F1), which Esc leaves again.
  auto spinsShown = [&]() -> int {
    Keys("F1");
    if (!WaitForText("Press ESCape key")) return -1;
    const std::regex row(R"(\s+1\s+([0-9]+)\s+\$)");
    std::smatch m;
    const std::string screen = Screen();
    const int spins = std::regex_search(screen, m, row) ? std::stoi(m[1]) : -2;
    Keys("Escape");
    WaitFor([&] { return Screen().find("Press ESCape key") == std::string::npos; });
    WaitForStill();
    return spins;
  };
  auto spin = [&](const std::string& typedMeanwhile) {
    const std::string still = Row(13);
    Keys("Space");
    ASSERT_TRUE(WaitFor([&] { return Row(13) != still; })) << "the reels never turned";
    if (!typedMeanwhile.empty()) Keys(typedMeanwhile);
    ASSERT_TRUE(WaitForStill()) << "the reels never stopped";
  };
  spin("x y z");
  EXPECT_EQ(spinsShown(), 1) << "a key typed during the spin spun again";
  spin("");
  EXPECT_EQ(spinsShown(), 2) << "a key after the spin did not spin";
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(TerminalInTmux, SetupMenuByKeysAndByMouse) {
  Start();
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  Keys("F2");
  ASSERT_TRUE(WaitForText("Sound  Bells  Title")) << Screen();
  Keys("Right");
  Keys("Down");
  ASSERT_TRUE(WaitForText("Magenta")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Magenta") == std::string::npos; })) << Screen();

  // A left click on the menu bar's "Title" (row 4, columns 21-25) opens its pull-down below it.
  const std::string bar = Row(4);
  const size_t title = bar.find("Title");
  ASSERT_NE(title, std::string::npos) << bar;
  const std::string x = std::to_string(title + 2), y = "4";
  Raw("\x1b[<0;" + x + ";" + y + "M");
  Raw("\x1b[<0;" + x + ";" + y + "m");
  ASSERT_TRUE(WaitForText("Magenta")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Magenta") == std::string::npos; }));
  // A click as quick as a touchpad's tap: press and release in one read.
  Raw("\x1b[<0;" + x + ";" + y + "M\x1b[<0;" + x + ";" + y + "m");
  ASSERT_TRUE(WaitForText("Magenta")) << Screen();
  EXPECT_NE(Row(6).find("Red"), std::string::npos) << Screen();
  EXPECT_EQ(Modes().substr(0, 11).substr(2, 1), "1") << "mouse reporting on in the menu";
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Magenta") == std::string::npos; }));

  // Press on "Bells", drag down its pull-down with the button held, release on "Blue": the
  // choice is made and the pull-down closes.
  const std::string bells = std::to_string(bar.find("Bells") + 2);
  Raw("\x1b[<0;" + bells + ";4M");
  ASSERT_TRUE(WaitForText("Magenta")) << Screen();
  Raw("\x1b[<32;" + bells + ";6M");
  Raw("\x1b[<32;" + bells + ";7M");
  std::this_thread::sleep_for(300ms);
  EXPECT_NE(Screen().find("Magenta"), std::string::npos) << "still open while held";
  Raw("\x1b[<0;" + bells + ";7m");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Magenta") == std::string::npos; })) << Screen();
  EXPECT_NE(Screen().find("Sound  Bells"), std::string::npos);

  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Sound  Bells") == std::string::npos; }))
      << Screen();
  ASSERT_TRUE(WaitForStill());  // the game waits for a key again
  // Alt-2 stands for F2, for terminals that keep F2 for themselves.
  Keys("M-2");
  ASSERT_TRUE(WaitForText("Sound  Bells")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Sound  Bells") == std::string::npos; }))
      << Screen();
  ASSERT_TRUE(WaitForStill());
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_EQ(Modes(), kModesOff);
}

TEST_F(TerminalInTmux, TheCursorFollowsTheFieldEditorAndNothingIsClearedWhole) {
  // Where the emulated PC has its cursor when the reel-delay entry is open, and its shape
  // before and after Ins.
  const std::vector<std::string> keys = {"F2",   "Right", "Right", "Right", "Right",
                                         "Down", "Up",    "Up",    "Enter"};
  std::vector<std::string> script = {"--dir", dir_.path(), "wait:2"};
  script.insert(script.end(), keys.begin(), keys.end());
  script.insert(script.end(), {"screen", "Ins", "screen"});
  const auto pc = RunHeadless(script);
  ASSERT_EQ(pc.screens.size(), 2u) << pc.err;
  const pc::TextScreen& entry = pc.screens[0];
  ASSERT_TRUE(entry.cursorVisible);
  ASSERT_GT(entry.cursorStart, 3) << "an underline cursor first";
  ASSERT_LT(pc.screens[1].cursorStart, 3) << "a block in insert mode";

  Start();
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  EXPECT_EQ(Trimmed(Tmux("display -p -t game '#{cursor_flag}'")), "0");
  const std::string out = dir_ / "output";
  Tmux("pipe-pane -O -t game 'cat >" + out + "'");
  for (const std::string& key : keys) {
    Keys(key);
    std::this_thread::sleep_for(150ms);
  }
  ASSERT_TRUE(WaitForText("Enter reel delay value")) << Screen();
  const std::string where =
      std::to_string(entry.cursorColumn) + " " + std::to_string(entry.cursorRow);
  EXPECT_TRUE(WaitFor([&] {
    return Trimmed(Tmux("display -p -t game '#{cursor_flag} #{cursor_x} #{cursor_y}'")) ==
           "1 " + where;
  })) << Tmux("display -p -t game '#{cursor_flag} #{cursor_x} #{cursor_y}'");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(out).find("\x1b[3 q") != std::string::npos; }))
      << "a blinking underline";
  Keys("IC");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(out).find("\x1b[1 q") != std::string::npos; }))
      << "a blinking block";
  Keys("Escape");
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Sound  Bells") == std::string::npos; }))
      << Screen();
  EXPECT_EQ(ReadFile(out).find("\x1b[2J"), std::string::npos) << "a full clear";
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_EQ(Modes(), kModesOff);
}

TEST_F(TerminalInTmux, ARefusedMenuChoiceRingsTheBell) {
  Start();
  Tmux("new-window -t game");  // tmux flags a bell in a window that is not the active one
  ASSERT_TRUE(WaitFor(
      [&] { return Tmux("capture-pane -p -t game:0").find("F2=Setup") != std::string::npos; }));
  auto bell = [&] { return Trimmed(Tmux("display -p -t game:0 '#{window_bell_flag}'")); };
  // The Players pull-down, down to "Five", which is refused.
  for (const char* key : {"F2", "Left", "Left", "Down", "Down", "Down", "Down"}) {
    Tmux(std::string("send-keys -t game:0 ") + key);
    std::this_thread::sleep_for(150ms);
  }
  ASSERT_TRUE(
      WaitFor([&] { return Tmux("capture-pane -p -t game:0").find("Five") != std::string::npos; }));
  EXPECT_EQ(bell(), "0");
  Tmux("send-keys -t game:0 Enter");
  EXPECT_TRUE(WaitFor([&] { return bell() == "1"; }, 3s));
}

// The colour escapes a pane shows: "38;5;N" and "48;5;N" entries, plain 30-37 / 40-47 and the
// bright 90-97 / 100-107.
struct Colours {
  std::set<int> indexed;
  std::set<int> plain;
  std::set<int> bright;
};

Colours ColoursIn(const std::string& screen) {
  Colours c;
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(screen.begin(), screen.end(), sgr);
       it != std::sregex_iterator(); ++it) {
    std::vector<int> p;
    std::stringstream list((*it)[1]);
    for (std::string item; std::getline(list, item, ';');)
      p.push_back(item.empty() ? 0 : std::stoi(item));
    for (size_t i = 0; i < p.size(); ++i) {
      if ((p[i] == 38 || p[i] == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        c.indexed.insert(p[i + 2]);
        i += 2;
      } else if ((p[i] >= 30 && p[i] <= 37) || (p[i] >= 40 && p[i] <= 47)) {
        c.plain.insert(p[i]);
      } else if ((p[i] >= 90 && p[i] <= 97) || (p[i] >= 100 && p[i] <= 107)) {
        c.bright.insert(p[i]);
      }
    }
  }
  return c;
}

TEST_F(TerminalInTmux, OtherTerminalsLocalesAndMonochromeAdapters) {
  struct Case {
    const char* what;
    std::string env, options;
    std::function<void(const std::string& screen, const Colours& colours)> check;
  };
  // A description that takes 24-bit colour, as xterm-direct does, made for the test.
  const std::string terminfo = dir_ / "terminfo";
  {
    std::ofstream source(dir_ / "direct.src");
    source << "doralu-direct|24-bit colour for tests,\n"
              "\tuse=xterm-256color, colors#0x1000000, pairs#0x10000, RGB,\n"
              "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:"
              "%p1%{255}%&%d%;m,\n"
              "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:"
              "%p1%{255}%&%d%;m,\n";
  }
  ASSERT_EQ(std::system(("tic -x -o " + terminfo + " " + (dir_ / "direct.src")).c_str()), 0);
  const Case cases[] = {
      {"a 24-bit colour terminal gets the exact VGA colours",
       "TERMINFO=" + terminfo + " TERM=doralu-direct", "",
       [](const std::string& screen, const Colours& c) {
         EXPECT_TRUE(c.indexed.empty());
         EXPECT_NE(screen.find("38;2;170;85;0m"), std::string::npos) << "brown, AA5500";
         EXPECT_NE(screen.find("48;2;170;170;170m"), std::string::npos) << "light grey";
       }},
      {"COLORTERM says 24-bit colour where the description does not",
       "TERM=xterm COLORTERM=truecolor", "",
       [](const std::string& screen, const Colours& c) {
         EXPECT_TRUE(c.indexed.empty());
         EXPECT_NE(screen.find("38;2;170;85;0m"), std::string::npos) << "brown, AA5500";
       }},
      {"a terminal known by its own variable gets 256 colours though TERM says 8",
       "TERM=xterm XTERM_VERSION=379", "",
       [](const std::string& screen, const Colours& c) {
         EXPECT_TRUE(c.plain.empty());
         EXPECT_NE(screen.find("38;5;130"), std::string::npos) << "brown is entry 130";
       }},
      {"DORALU_COLORS=16 forces the 16 ANSI colours", "TERM=xterm-256color DORALU_COLORS=16", "",
       [](const std::string&, const Colours& c) {
         EXPECT_TRUE(c.indexed.empty());
         EXPECT_TRUE(c.plain.count(33)) << "brown as the terminal's yellow";
         EXPECT_FALSE(c.bright.empty()) << "the bright half as 90-97 and 100-107";
       }},
      {"DORALU_COLORS=mono forces renditions without colours",
       "TERM=xterm-256color DORALU_COLORS=mono", "",
       [](const std::string& screen, const Colours& c) {
         EXPECT_TRUE(c.indexed.empty() && c.plain.empty() && c.bright.empty()) << screen;
       }},
      {"a monochrome adapter shows only black, grey and white", "TERM=xterm-256color",
       "--adapter mda",
       [](const std::string&, const Colours& c) {
         for (const int n : c.indexed) EXPECT_TRUE(n == 16 || n == 248 || n == 231) << n;
         EXPECT_TRUE(c.indexed.count(248));
       }},
      {"an 8-colour terminal gets its own colours", "TERM=xterm", "",
       [](const std::string&, const Colours& c) {
         EXPECT_TRUE(c.indexed.empty());
         EXPECT_TRUE(c.plain.count(33)) << "brown as the terminal's yellow";
         EXPECT_TRUE(c.plain.count(31));
       }},
      {"the Linux console's description still gives the PC colours", "TERM=linux", "",
       [](const std::string&, const Colours& c) { EXPECT_GE(c.plain.size(), 4u); }},
      // Without UTF-8 the lines come from the terminal's line-drawing set (tmux's capture shows
      // it between SO and SI), double ones as single; where the set cannot be trusted in a
      // UTF-8 terminal (the Linux console, GNU screen) they are ASCII.
      {"a locale without UTF-8 draws lines with the terminal's set", "TERM=xterm-256color LC_ALL=C",
       "",
       [](const std::string& screen, const Colours&) {
         EXPECT_TRUE(std::all_of(screen.begin(), screen.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
         EXPECT_NE(screen.find("\x0elqqqqqqqqk"), std::string::npos) << "the player box's top";
         EXPECT_EQ(screen.find("+------"), std::string::npos);
       }},
      {"the Linux console without UTF-8 gets ASCII lines", "TERM=linux LC_ALL=C", "",
       [](const std::string& screen, const Colours&) {
         EXPECT_NE(screen.find("+------"), std::string::npos);
         EXPECT_EQ(screen.find('\x0e'), std::string::npos);
       }},
      {"screen's description without UTF-8 gets ASCII lines", "TERM=screen LC_ALL=C", "",
       [](const std::string& screen, const Colours&) {
         EXPECT_NE(screen.find("+------"), std::string::npos);
         EXPECT_EQ(screen.find('\x0e'), std::string::npos);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "status");
    socket_ = socket_.substr(0, socket_.find('.')) + "." + std::to_string(n++);
    Start({.options = c.options, .env = c.env});
    ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
    const std::string coloured = Screen(true);
    c.check(coloured, ColoursIn(coloured));
    // The keys arrive as the xterm sequences tmux sends, whatever TERM says.
    Keys("F2");
    EXPECT_TRUE(WaitForText("Sound  Bells")) << Screen();
    Keys("Escape");
    EXPECT_TRUE(WaitFor([&] { return Screen().find("Sound  Bells") == std::string::npos; }));
    EXPECT_TRUE(WaitForStill());  // the game waits for a key again
    Keys("Escape");
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(Modes(), kModesOff);
    Tmux("kill-server 2>/dev/null");
  }
}

TEST_F(TerminalInTmux, EveryWayOutHandsTheTerminalBack) {
  struct Case {
    const char* how;
    std::function<void(TerminalInTmux&)> act;
    int status;
  };
  auto signal = [](int sig) { return [sig](TerminalInTmux& t) { ::kill(t.GamePid(), sig); }; };
  const Case cases[] = {
      {"Esc",
       [](TerminalInTmux& t) {
         t.Keys("Escape");  // leaves the menu, then the game
         t.WaitFor([&] { return t.Screen().find("Sound  Bells") == std::string::npos; });
         t.WaitForStill();  // the game waits for a key again: one before is type-ahead
         t.Keys("Escape");
       },
       0},
      {"Ctrl-C", [](TerminalInTmux& t) { t.Keys("C-c"); }, 128 + SIGINT},
      {"SIGTERM", signal(SIGTERM), 128 + SIGTERM},
      {"SIGHUP", signal(SIGHUP), 128 + SIGHUP},
      {"SIGQUIT", signal(SIGQUIT), 128 + SIGQUIT},
      {"SIGSEGV", signal(SIGSEGV), 128 + SIGSEGV},
      {"SIGUSR1", signal(SIGUSR1), 128 + SIGUSR1},
      {"SIGUSR2", signal(SIGUSR2), 128 + SIGUSR2},
      {"SIGALRM", signal(SIGALRM), 128 + SIGALRM},
      {"SIGVTALRM", signal(SIGVTALRM), 128 + SIGVTALRM},
      {"SIGPROF", signal(SIGPROF), 128 + SIGPROF},
      {"SIGXCPU", signal(SIGXCPU), 128 + SIGXCPU},
      {"SIGSYS", signal(SIGSYS), 128 + SIGSYS},
      {"SIGTRAP", signal(SIGTRAP), 128 + SIGTRAP},
      {"SIGXFSZ-ignored",
       [](TerminalInTmux& t) {
         ::kill(t.GamePid(), SIGXFSZ);
         std::this_thread::sleep_for(200ms);
         t.Keys("Escape");
         t.WaitFor([&] { return t.Screen().find("Sound  Bells") == std::string::npos; });
         t.WaitForStill();  // the game waits for a key again: one before is type-ahead
         t.Keys("Escape");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove(dir_ / "status");
    socket_ = socket_.substr(0, socket_.find('.')) + "." + c.how;
    Start();
    ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
    Keys("F2");  // mouse reporting is on while the menu is open
    ASSERT_TRUE(WaitForText("Sound  Bells")) << Screen();
    c.act(*this);
    EXPECT_EQ(WaitForExit(), c.status);
    EXPECT_EQ(Modes(), kModesOff);
    EXPECT_EQ(Screen().find("Sound  Bells"), std::string::npos) << "still the game's screen";
    Tmux("kill-server 2>/dev/null");
  }
}

TEST_F(TerminalInTmux, CtrlZHandsTheTerminalBackAndFgTakesItAgain) {
  Tmux(
      "new-session -d -s game -x 80 -y 25 'env TERM=xterm-256color PS1=prompt$ bash "
      "--norc -i'");
  ASSERT_TRUE(WaitForText("prompt$")) << Screen();
  Keys("'" + GameBinary() + " --dir " + dir_.path().string() + "' Enter");
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  const std::string running = Modes();
  Keys("C-z");
  ASSERT_TRUE(WaitForText("Stopped")) << Screen();
  EXPECT_EQ(Modes(), kModesOff);
  Keys("fg Enter");
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  EXPECT_TRUE(WaitFor([&] { return Modes() == running; })) << Modes() << " against " << running;
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("F2=Setup") == std::string::npos; })) << Screen();
  EXPECT_EQ(Modes(), kModesOff);
}

// Stopped from outside (kill -STOP, as a job manager or a debugger does) and continued with
// fg, the game takes the terminal again: its line settings (a lone Esc still leaves, without
// Enter), its modes and its whole screen, over the shell's lines; and it goes on where it stood,
// without jumping ahead by the time away.
TEST_F(TerminalInTmux, StoppedFromOutsideAndContinuedTheGameTakesTheTerminalAgain) {
  const std::string log = dir_ / "presents";
  Tmux(
      "new-session -d -s game -x 80 -y 25 'env TERM=xterm-256color PS1=prompt$ bash "
      "--norc -i'");
  ASSERT_TRUE(WaitForText("prompt$")) << Screen();
  Keys("'DORALU_PRESENT_LOG=" + log + " " + GameBinary() + " --dir " + dir_.path().string() +
       "' Enter");
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  const std::string running = Modes();
  const std::string tty = Trimmed(Tmux("display -p -t game '#{pane_tty}'"));
  const auto before = LastPresent(log);
  ::kill(GamePid(), SIGSTOP);
  ASSERT_TRUE(WaitForText("Stopped")) << Screen();
  std::this_thread::sleep_for(2s);  // the time away, not a wait for an event
  Keys("fg Enter");
  ASSERT_TRUE(WaitFor([&] {
    const std::string screen = Screen();
    return screen.find("F2=Setup") != std::string::npos &&
           screen.find("Stopped") == std::string::npos && screen.find("fg") == std::string::npos;
  })) << Screen();
  EXPECT_TRUE(WaitFor([&] { return Modes() == running; })) << Modes() << " against " << running;
  const std::string settings = Shell("stty -F " + tty + " -a");
  for (const char* off : {"-icanon", "-echo ", "-icrnl", "-ixon"})
    EXPECT_NE(settings.find(off), std::string::npos) << off << " in " << settings;
  ASSERT_TRUE(WaitFor([&] { return LastPresent(log).first > before.first; }));
  const auto after = LastPresent(log);
  const int64_t hostUs = (after.first - before.first) / 1000,
                emulatedUs = after.second - before.second;
  EXPECT_GE(hostUs - emulatedUs, 1'900'000) << "host " << hostUs << " us, emulated " << emulatedUs;
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("F2=Setup") == std::string::npos; })) << Screen();
  EXPECT_EQ(Modes(), kModesOff);
}

// Cells go out only when they change: nothing while the game waits, every row again after a
// resize.
TEST_F(TerminalInTmux, NothingIsSentWhileTheScreenStaysAndAllAgainAfterAResize) {
  Start();
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  ASSERT_TRUE(WaitForStill());
  const std::string out = dir_ / "output";
  Tmux("pipe-pane -O -t game 'cat >" + out + "'");
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(ReadFile(out), "") << "sent again though nothing changed";
  // At 100 x 30 the screen stands centred, from row 3, column 11: every cell of it is written,
  // after the scroll region is set to the whole terminal (the writer's new lines need it).
  Tmux("resize-window -t game -x 100 -y 30");
  const std::string region = "\x1b[1;30r";
  EXPECT_TRUE(WaitFor([&] {
    const std::string sent = ReadFile(out);
    const size_t from = sent.rfind(region);
    // The cursor's visibility ends a full drawing.
    return from != std::string::npos && sent.find("\x1b[?25", from) != std::string::npos;
  }));
  const std::string redraw = ReadFile(out);
  const size_t from = redraw.rfind(region);
  ASSERT_NE(from, std::string::npos);
  TestTerminalOf<30, 100> pane;
  pane.Feed(redraw.substr(from));
  for (int row = 2; row < 27; ++row) {
    for (int column = 10; column < 90; ++column) {
      EXPECT_NE(pane.cells[row][column].glyph, "") << "row " << row + 1 << " column " << column + 1;
    }
  }
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

// Past the file-size limit a save fails like any failed write, into the disk-error box, and the
// game goes on (SIGXFSZ would end it).
TEST_F(TerminalInTmux, ASavePastTheFileSizeLimitShowsTheDiskErrorBox) {
  Start({.wrapper = "prlimit --fsize=0"});
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  // Sound off, then Save.
  for (const char* key : {"F2", "s", "Down", "Enter", "v", "Enter"}) {
    Keys(key);
    std::this_thread::sleep_for(200ms);
  }
  ASSERT_TRUE(WaitForText("Disk Full, try another, press any key when ready...")) << Screen();
  // Each retry fails the same way, and the box comes back.
  Keys("Enter");
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(WaitForText("Disk Full, try another")) << Screen();
  EXPECT_EQ(Trimmed(ReadFile(dir_ / "status")), "") << "the game ended";
  Keys("C-c");
  EXPECT_EQ(WaitForExit(), 128 + SIGINT);
  EXPECT_EQ(Modes(), kModesOff);
}

// Paused, the game stands still: the emulated clock does not jump by the time away.
TEST_F(TerminalInTmux, ASmallTerminalPausesTheGameUntilItIsLargeEnough) {
  const std::string log = dir_ / "presents";
  const std::string recording = dir_ / "game.rec";
  Start({.options = "--record " + recording,
         .width = 70,
         .height = 20,
         .env = "TERM=xterm-256color DORALU_PRESENT_LOG=" + log});
  ASSERT_TRUE(WaitForText("make the terminal at least 80 x 25")) << Screen();
  Tmux("resize-window -t game -x 80 -y 25");
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  const auto before = LastPresent(log);
  Tmux("resize-window -t game -x 70 -y 25");
  ASSERT_TRUE(WaitForText("make the terminal at least 80 x 25")) << Screen();
  std::this_thread::sleep_for(3s);  // the time away, not a wait for an event
  Tmux("resize-window -t game -x 80 -y 25");
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  ASSERT_TRUE(WaitFor([&] { return LastPresent(log).first > before.first; }));
  const auto after = LastPresent(log);
  const int64_t hostUs = (after.first - before.first) / 1000,
                emulatedUs = after.second - before.second;
  EXPECT_GE(hostUs - emulatedUs, 2'900'000) << "host " << hostUs << " us, emulated " << emulatedUs;
  Tmux("resize-window -t game -x 79 -y 25");
  ASSERT_TRUE(WaitForText("make the terminal at least 80 x 25")) << Screen();
  Tmux("resize-window -t game -x 100 -y 30");
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_EQ(Modes(), kModesOff);
  // The recording holds the three pauses, each begun and ended, and replays.
  std::istringstream lines(ReadFile(recording));
  std::string pauses;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("pause ")) pauses += line.substr(line.rfind(' ') + 1);
  }
  EXPECT_EQ(pauses, "101010");
  std::filesystem::create_directory(dir_ / "replay");
  const auto r = RunHeadless({"--replay", recording, "--dir", dir_ / "replay", "screen"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
}

// Where the game cannot be drawn, it says why in one line and ends before drawing anything.
TEST_F(TerminalInTmux, ATerminalThatCannotPlayEndsWithAOneLineMessage) {
  struct Case {
    const char* what;
    std::string env, named;
  };
  const Case cases[] = {
      {"an unknown terminal", "TERM=no-such-terminal", "TERM='no-such-terminal'"},
      {"no cursor addressing", "TERM=dumb", "cup"},
      {"a colour level that does not exist", "TERM=xterm-256color DORALU_COLORS=lots",
       "DORALU_COLORS='lots'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "status");
    socket_ = socket_.substr(0, socket_.find('.')) + "." + std::to_string(n++);
    Start({.env = c.env});
    EXPECT_EQ(WaitForExit(), 1);
    const std::string message = ReadFile(dir_ / "stderr");
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(Trimmed(Screen()), "") << "drawn before it gave up";
    EXPECT_EQ(Modes(), kModesOff);
    Tmux("kill-server 2>/dev/null");
  }
}

// With flow control off, Ctrl-S is a key like any other: the output never stops, the game
// goes on and a signal still ends it at once.
TEST_F(TerminalInTmux, CtrlSNeitherFreezesTheGameNorKeepsItFromEnding) {
  Start();
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  Keys("C-s");  // a key: it spins the reels
  ASSERT_TRUE(WaitForStill()) << "the reels never stopped";
  Keys("F2");
  ASSERT_TRUE(WaitForText("Sound  Bells")) << Screen();
  const auto sent = std::chrono::steady_clock::now();
  ::kill(GamePid(), SIGTERM);
  EXPECT_EQ(WaitForExit(), 128 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
  EXPECT_EQ(Modes(), kModesOff);
}

// Sound: with an audio device (SDL's disk driver, which writes the samples to a file) the
// speaker's tones are played, and a signal still ends the game at once with the terminal handed
// back. --sound off, or auto in an ssh session, never open the device.
TEST_F(TerminalInTmux, TheSpeakersTonesReachTheAudioDeviceAndSignalsStillEndTheGame) {
  const std::string audio = dir_ / "audio.raw";
  struct Case {
    const char* what;
    std::string env, options;
    bool sounds;
    std::function<void(TerminalInTmux&)> end;
    int status;
  };
  const std::string device =
      "TERM=xterm-256color SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + audio + " ";
  const Case cases[] = {
      {"on, ended by Ctrl-C", device, "--sound on", true, [](TerminalInTmux& t) { t.Keys("C-c"); },
       128 + SIGINT},
      {"auto on this machine, ended by SIGTERM", "SSH_CONNECTION= " + device, "", true,
       [](TerminalInTmux& t) { ::kill(t.GamePid(), SIGTERM); }, 128 + SIGTERM},
      {"off", device, "--sound off", false, [](TerminalInTmux& t) { t.Keys("Escape"); }, 0},
      {"auto over ssh", "SSH_CONNECTION=192.0.2.1 " + device, "", false,
       [](TerminalInTmux& t) { t.Keys("Escape"); }, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "status");
    std::filesystem::remove(audio);
    socket_ = socket_.substr(0, socket_.find('.')) + "." + std::to_string(n++);
    Start({.options = c.options, .env = c.env});
    ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
    Keys("Space");  // a spin: the reels click
    if (c.sounds) {
      // Samples that are not silence: the tones, as the window's synthesis makes them.
      EXPECT_TRUE(WaitFor([&] {
        const std::string samples = ReadFile(audio);
        return std::count(samples.begin(), samples.end(), '\0') + 4096 < long(samples.size());
      })) << ReadFile(audio).size()
          << " bytes";
    } else {
      ASSERT_TRUE(WaitForStill()) << "the reels never stopped";
      EXPECT_FALSE(std::filesystem::exists(audio)) << "the device was opened";
    }
    c.end(*this);
    EXPECT_EQ(WaitForExit(), c.status);
    EXPECT_EQ(Modes(), kModesOff);
    EXPECT_EQ(Trimmed(ReadFile(dir_ / "stderr")), "");
    Tmux("kill-server 2>/dev/null");
  }
}

// The terminal's picture of a replay's screen: the full block is written as a blank in its
// colour, and tmux gives no blanks at the ends of the lines.
std::string AsThePaneShowsIt(const std::string& screen) {
  std::istringstream lines(screen);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    for (size_t at; (at = line.find("\u2588")) != std::string::npos;) line.replace(at, 3, " ");
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  return out;
}

// Ends the recorded game with SIGTERM and replays the recording headless twice: the screen the
// pane showed last each time, and the setup file the game saved.
void EndAndReplay(TerminalInTmux& t, const TempDir& dir, const std::string& live, bool saved) {
  const std::string recording = dir / "game.rec";
  const int pid = t.GamePid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  ASSERT_TRUE(t.WaitFor([&] { return kill(pid, 0) != 0; })) << "the game did not end";
  const std::string text = ReadFile(recording);
  EXPECT_EQ(text.substr(0, 19), "doralu recording 1\n");
  EXPECT_NE(text.rfind("\nend "), std::string::npos) << "no end line";
  for (const char* replay : {"replay1", "replay2"}) {
    std::filesystem::create_directory(dir / replay);
    const auto r = RunHeadless({"--replay", recording, "--dir", dir / replay, "screen"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(AsThePaneShowsIt(r.out), AsThePaneShowsIt(live)) << replay;
    EXPECT_EQ(ReadFile(dir / (std::string(replay) + "/ZEL.DAT")),
              saved ? ReadFile(dir / "ZEL.DAT") : "")
        << replay;
  }
}

// Spins, the Setup menu by keys and by mouse, Sound off and a Save, the statistics: recorded in
// the terminal, replayed headless to the same last screen and setup file.
TEST_F(TerminalInTmux, ARecordedGameReplaysToItsLastScreenAndSetupFile) {
  const std::string before = ReadFile(dir_ / "ZEL.DAT");
  Start({.options = "--record " + (dir_ / "game.rec")});
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  for (int spin = 0; spin < 2; ++spin) {
    Keys("Space");
    ASSERT_TRUE(WaitForStill()) << "the reels never stopped";
  }
  Keys("F2");
  ASSERT_TRUE(WaitForText("Sound  Bells  Title")) << Screen();
  Keys("Right");
  Keys("Down");
  ASSERT_TRUE(WaitForText("Magenta")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Magenta") == std::string::npos; }));
  const std::string bar = Row(4);
  const std::string x = std::to_string(bar.find("Title") + 2);
  Raw("\x1b[<0;" + x + ";4M");
  Raw("\x1b[<0;" + x + ";4m");
  ASSERT_TRUE(WaitForText("Magenta")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Magenta") == std::string::npos; }));
  for (const char* key : {"s", "Down", "Enter", "v", "Enter"}) {
    Keys(key);
    ASSERT_TRUE(WaitForStill(300ms));
  }
  ASSERT_TRUE(WaitFor([&] { return ReadFile(dir_ / "ZEL.DAT") != before; })) << "no Save";
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Sound  Bells") == std::string::npos; }));
  ASSERT_TRUE(WaitForStill());  // a key typed while the menu closes is type-ahead, and lost
  Keys("F1");
  ASSERT_TRUE(WaitForText("Game time")) << Screen();
  ASSERT_TRUE(WaitForStill());
  EndAndReplay(*this, dir_, Screen(), true);
  EXPECT_EQ(WaitForExit(), 128 + SIGTERM);
}

// Stopped with Ctrl-Z and continued with fg between spins, the game still replays exactly: the
// recording holds the pause (the clock makes no jump over the time away).
TEST_F(TerminalInTmux, ARecordingKeepsAStopAndContinue) {
  Tmux(
      "new-session -d -s game -x 80 -y 25 'env TERM=xterm-256color PS1=prompt$ bash "
      "--norc -i'");
  ASSERT_TRUE(WaitForText("prompt$")) << Screen();
  Keys("'" + GameBinary() + " --dir " + dir_.path().string() + " --record " + (dir_ / "game.rec") +
       "' Enter");
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  Keys("Space");
  ASSERT_TRUE(WaitForStill());
  Keys("C-z");
  ASSERT_TRUE(WaitForText("Stopped")) << Screen();
  Keys("fg Enter");
  ASSERT_TRUE(WaitForText("TOBR ZEL & CO")) << Screen();
  Keys("Space");
  ASSERT_TRUE(WaitForStill());
  Keys("F1");
  ASSERT_TRUE(WaitForText("Game time")) << Screen();
  ASSERT_TRUE(WaitForStill());
  EndAndReplay(*this, dir_, Screen(), false);
  // The pause, begun and ended where the game went on.
  std::istringstream lines(ReadFile(dir_ / "game.rec"));
  std::string pauses;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("pause ")) pauses += line.substr(line.rfind(' ') + 1);
  }
  EXPECT_EQ(pauses, "10");
}

// The cores this process may run on.
int Cores() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
}

// Other processes keep every core busy (a busy loop each) while they run.
class BusyCores {
 public:
  BusyCores() {
    for (int i = 0; i < Cores(); ++i) {
      const char* argv[] = {"sh", "-c", "while :; do :; done", nullptr};
      pid_t pid = 0;
      if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
        loops_.push_back(pid);
    }
  }
  ~BusyCores() {
    for (const pid_t pid : loops_) kill(pid, SIGKILL);
    for (const pid_t pid : loops_) waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;
  size_t size() const { return loops_.size(); }

 private:
  std::vector<pid_t> loops_;
};

// Recorded while other processes load every core, the game still replays exactly: its clock's
// stalls and catch-ups are in the recording. A key struck while the loaded game still computes
// (a screen that looks still between two reel steps) is type-ahead the game flushes, so it is
// struck again; the replay gives whatever the live game did.
TEST_F(TerminalInTmux, ARecordingOnALoadedMachineReplaysExactly) {
  const BusyCores busy;
  ASSERT_EQ(busy.size(), static_cast<size_t>(Cores()));
  Start({.options = "--record " + (dir_ / "game.rec")});
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  ASSERT_TRUE(WaitForStill());
  for (int spin = 0; spin < 3; ++spin) {
    const std::string still = Row(13);
    bool turned = false;
    for (int strike = 0; strike < 3 && !turned; ++strike) {
      Keys("Space");
      turned = WaitFor([&] { return Row(13) != still; }, 5s);
    }
    ASSERT_TRUE(turned) << "the reels never turned";
    ASSERT_TRUE(WaitForStill()) << "the reels never stopped";
  }
  bool shown = false;
  for (int strike = 0; strike < 3 && !shown; ++strike) {
    Keys("F1");
    shown = WaitForText("Game time", 5s);
  }
  ASSERT_TRUE(shown) << Screen();
  ASSERT_TRUE(WaitForStill());
  EndAndReplay(*this, dir_, Screen(), false);
}

}  // namespace
}  // namespace frontends
