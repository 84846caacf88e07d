// The headless runner against small stand-in programs that use the PC the way the game does:
// blocking reads, peeks, reads without waiting, tick-count waits, tones and the mouse driver.

#include "frontends/headless/headless_runner.h"

#include "frontends/common/options.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/machine.h"
#include "pc/regs.h"
#include "support/frontend_temp_dir.h"

namespace frontends {
namespace {

uint16_t BlockingRead(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x0000;  // INT 16h AH=00h: wait for a key
  m.Interrupt(0x16, r);
  return r.ax;
}

bool KeyWaiting(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x0100;  // INT 16h AH=01h: check for a key
  m.Interrupt(0x16, r);
  return !r.zero;
}

// Busy-waits on the BIOS tick count, as the game's delays do.
void WaitTicks(pc::Machine& m, int ticks) {
  uint16_t last = m.PeekWord(0x40, 0x6C);
  while (ticks > 0) {
    const uint16_t now = m.PeekWord(0x40, 0x6C);
    if (now != last) {
      --ticks;
      last = now;
    }
  }
}

void Put(pc::Machine& m, int row, int column, char ch, uint8_t attr = 0x07) {
  m.WriteWord(0xB8000 + static_cast<uint32_t>((row - 1) * 80 + (column - 1)) * 2,
              static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(ch)));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

TEST(HeadlessRunner, KeysArriveInOrderAsTheKeyboardGivesThem) {
  std::vector<uint16_t> got;
  const Program echo = [&](pc::Machine& m) {
    for (;;) {
      const uint16_t word = BlockingRead(m);
      got.push_back(word);
      if (word == 0x011B) return 0;
    }
  };
  const auto r = RunHeadless({"y", "F2", "Alt-X", "text:A b", "Enter", "Esc"}, echo);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "ended: program\n");
  EXPECT_EQ(
      got, (std::vector<uint16_t>{0x1579, 0x3C00, 0x2D00, 0x1E41, 0x3920, 0x3062, 0x1C0D, 0x011B}));
}

TEST(HeadlessRunner, APeekNeverTakesAKeySoFlushingCannotEatIt) {
  int flushed = 0;
  std::vector<uint16_t> got;
  const Program flushThenRead = [&](pc::Machine& m) {
    for (int i = 0; i < 3; ++i) {
      // Type-ahead flushing, as a key wait does before it waits.
      while (KeyWaiting(m)) {
        BlockingRead(m);
        ++flushed;
      }
      got.push_back(BlockingRead(m));
    }
    return 0;
  };
  const auto r = RunHeadless({"a", "b", "c"}, flushThenRead);
  EXPECT_EQ(flushed, 0);
  EXPECT_EQ(got, (std::vector<uint16_t>{0x1E61, 0x3062, 0x2E63}));
  EXPECT_EQ(r.err, "ended: program\n");
}

TEST(HeadlessRunner, ScriptEndSwitchesOffAtTheNextKeyboardRead) {
  int reads = 0;
  const Program forever = [&](pc::Machine& m) -> int {
    for (;;) {
      BlockingRead(m);
      ++reads;
      WaitTicks(m, 18);
    }
  };
  const auto r = RunHeadless({"x", "x"}, forever);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "ended: script\n");
  EXPECT_EQ(reads, 2);
}

// Shows A, then B ten seconds later, then reads the keyboard.
int AThenB(pc::Machine& m) {
  m.console().SelectTextMode();
  BlockingRead(m);
  Put(m, 1, 1, 'A', 0x1E);
  WaitTicks(m, 182);
  Put(m, 1, 2, 'B', 0x4F);
  BlockingRead(m);
  return 0;
}

TEST(HeadlessRunner, OutputAfterAWaitShowsTheMomentTheWaitEnds) {
  // The key is taken at 08:00:00, shortly after power-on; the first wait starts at the next
  // keyboard read, which the first `time` shows.
  const auto r = RunHeadless(
      {"--time", "08:00:00", "time", "k", "wait:5", "screen", "time", "wait:6", "time", "screen"},
      AThenB);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "ended: script\n");
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 53u);
  ASSERT_EQ(lines[0].substr(0, 9), "08:00:00.");
  const int start = std::stoi(lines[0].substr(9));
  EXPECT_EQ(lines[1].substr(0, 2), "A ");  // mid-wait: B is not there yet
  EXPECT_EQ(lines[26], "08:00:05." + std::string(start < 10 ? "0" : "") + std::to_string(start));
  EXPECT_EQ(lines[27], "08:00:11." + std::string(start < 10 ? "0" : "") + std::to_string(start));
  EXPECT_EQ(lines[28].substr(0, 2), "AB");
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].cells[0][0], (pc::Cell{'A', 0x1E}));
  EXPECT_EQ(r.screens[1].cells[0][1], (pc::Cell{'B', 0x4F}));
}

TEST(HeadlessRunner, OtherOutputWaitsForTheSettledScreen) {
  const auto r = RunHeadless({"k", "screen", "time"}, AThenB);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0].substr(0, 2), "AB");
  EXPECT_EQ(lines[25].substr(0, 5), "12:00");
  EXPECT_GE(lines[25], "12:00:09.99");
}

TEST(HeadlessRunner, ALongWaitCostsNoWallTimeAndTheLimitStopsARunaway) {
  const Program spin = [](pc::Machine& m) -> int {
    for (;;) WaitTicks(m, 1);
  };
  const auto r = RunHeadless({"--limit", "600", "wait:100000"}, spin);
  EXPECT_EQ(r.exitStatus, 4);
  EXPECT_NE(r.err.find("ended: limit"), std::string::npos) << r.err;

  const auto idle = RunHeadless({"wait:3000", "time"}, [](pc::Machine& m) -> int {
    for (;;) BlockingRead(m);
  });
  EXPECT_EQ(idle.exitStatus, 0);
  EXPECT_EQ(idle.out, "12:50:00.00\n");
}

// A program that fails ends the run with status 3 and says why, whatever it threw.
TEST(HeadlessRunner, AFailingProgramEndsWithStatusThreeAndAMessage) {
  const auto thrown = RunHeadless({"Space"}, [](pc::Machine& m) -> int {
    BlockingRead(m);
    throw std::logic_error("no such reel");
  });
  EXPECT_EQ(thrown.exitStatus, 3);
  EXPECT_EQ(thrown.err, "doralu: the program failed: no such reel\n");
  const auto other = RunHeadless({}, [](pc::Machine&) -> int { throw 7; });
  EXPECT_EQ(other.exitStatus, 3);
  EXPECT_EQ(other.err, "doralu: the program failed\n");
}

TEST(HeadlessRunner, TonesListsEachToneOnceWithItsLength) {
  const Program beeps = [](pc::Machine& m) {
    m.console().Sound(1000, 9);
    BlockingRead(m);
    m.console().Sound(2000, 2);
    m.console().Sound(500, 18);
    m.console().Sound(5000, 0.027);  // a reel's click: shorter than a tick
    BlockingRead(m);
    return 0;
  };
  const auto r = RunHeadless({"tones", "k", "tones", "tones"}, beeps);
  const auto lines = Lines(r.out);
  struct Expected {
    int hz;
    const char* ticks;
  };
  const Expected expected[] = {{1000, "9"}, {2000, "2"}, {500, "18"}, {5000, "0.027"}};
  ASSERT_EQ(lines.size(), 4u) << r.out;
  for (size_t i = 0; i < 4; ++i) {
    int hz = 0;
    char ticks[16] = {};
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d %15s", &hz, ticks), 2) << lines[i];
    // As the timer's divisor gives it: 1 193 182 / 238 is 5013 Hz.
    EXPECT_NEAR(hz, expected[i].hz, expected[i].hz / 200) << lines[i];
    EXPECT_STREQ(ticks, expected[i].ticks) << lines[i];
  }
}

TEST(HeadlessRunner, MouseMovesAndButtonsReachTheDriverInCellsTimesEight) {
  struct State {
    int buttons, x, y;
    bool operator==(const State&) const = default;
  };
  std::vector<State> seen;
  const Program poll = [&](pc::Machine& m) {
    pc::Regs reset;
    m.Interrupt(0x33, reset);  // AX=0: reset the driver
    State last{-1, -1, -1};
    for (;;) {
      const std::string key = m.console().ReadKeyNoWait();
      pc::Regs r;
      r.ax = 3;  // INT 33h AX=3: position and buttons
      m.Interrupt(0x33, r);
      const State now{r.bx, r.cx, r.dx};
      if (!(now == last)) seen.push_back(now);
      last = now;
      if (key == "\x1b") return 0;
    }
  };
  const auto r = RunHeadless({"mouse:3,10,1", "mouse:25,80,3", "mouse:25,80,0", "Esc"}, poll);
  EXPECT_EQ(r.err, "ended: program\n");
  ASSERT_GE(seen.size(), 3u);
  const std::vector<State> tail(seen.end() - 3, seen.end());
  EXPECT_EQ(tail, (std::vector<State>{{1, 72, 16}, {3, 632, 192}, {0, 632, 192}}));
}

TEST(HeadlessRunner, DumpWritesPageZeroCharacterAndAttribute) {
  const TempDir dir;
  const std::string file = dir / "page0.bin";
  const auto r = RunHeadless({"k", "dump:" + file}, AThenB);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 4000u);
  EXPECT_EQ(bytes.substr(0, 4),
            "A\x1e"
            "B\x4f");

  const auto bad = RunHeadless({"k", "dump:" + (dir / "missing/x.bin")}, AThenB);
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_NE(bad.err.find("dump:"), std::string::npos);
}

TEST(HeadlessRunner, CtrlBreakReachesTheProgramAsKeyWordZero) {
  uint16_t got = 0xFFFF;
  const auto r = RunHeadless({"Ctrl-Break"}, [&](pc::Machine& m) {
    got = BlockingRead(m);
    return 0;
  });
  EXPECT_EQ(got, 0x0000);
  EXPECT_EQ(r.err, "ended: program\n");
}

TEST(HeadlessRunner, BadArgumentsExitTwoBeforeTheProgramRuns) {
  bool ran = false;
  const Program program = [&](pc::Machine& m) {
    ran = true;
    BlockingRead(m);
    return 0;
  };
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--adapter", "svga"}, {"Esc", "jump"}}) {
    const auto r = RunHeadless(args, program);
    EXPECT_EQ(r.exitStatus, 2) << args[0];
    EXPECT_NE(r.err.find("'" + args.back() + "'"), std::string::npos) << r.err;
    EXPECT_FALSE(ran);
  }
  // A picture that cannot be written is found when it runs.
  const auto r = RunHeadless({"png:/nonexistent/x.png"}, program);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("png: cannot write '/nonexistent/x.png'"), std::string::npos) << r.err;
}

// A recording runs from its gif: to the next one or to the end, with a frame for every screen
// the program drew, reel steps (computing without a wait) included, at its emulated moment.
TEST(HeadlessRunner, GifRecordsEveryDrawnScreenUntilTheNextGifOrTheEnd) {
  struct Recording {
    std::string file;
    std::vector<std::string> rows;  // row 1 of each frame
    std::vector<uint64_t> atUs;
    uint64_t endUs;
  };
  std::vector<Recording> recordings;
  // A stand-in that keeps row 1 of each screen it is given.
  struct Kept : ScreenRecording {
    std::vector<Recording>& all;
    Kept(std::vector<Recording>& a, const std::string& file) : all(a) {
      all.push_back({file, {}, {}, 0});
    }
    void Add(const pc::TextScreen& screen, uint64_t atUs) override {
      all.back().rows.push_back(ScreenText(screen).substr(0, 3));
      all.back().atUs.push_back(atUs);
    }
    std::optional<std::string> Finish(uint64_t endUs) override {
      all.back().endUs = endUs;
      return std::nullopt;
    }
  };
  Pictures pictures;
  pictures.gif = [&](const std::string& file) -> std::unique_ptr<ScreenRecording> {
    return std::make_unique<Kept>(recordings, file);
  };
  uint64_t firstReadUs = 0;
  const Program program = [&](pc::Machine& m) {
    Put(m, 1, 1, 'A');
    BlockingRead(m);
    firstReadUs = m.nowUs();
    Put(m, 1, 2, 'B');
    m.Spend(10000);  // a reel step
    Put(m, 1, 3, 'C');
    m.Spend(10000);
    BlockingRead(m);
    Put(m, 1, 1, 'D');
    return 0;
  };
  std::ostringstream out, err;
  const std::vector<std::string> args = {"gif:one.gif", "k", "wait:1", "gif:two.gif", "k"};
  ASSERT_EQ(RunHeadless(args, out, err, program, pictures), 0) << err.str();
  ASSERT_EQ(recordings.size(), 2u);
  const uint64_t t0 = firstReadUs;
  EXPECT_EQ(recordings[0].file, "one.gif");
  EXPECT_EQ(recordings[0].rows, (std::vector<std::string>{"A  ", "AB ", "ABC"}));
  EXPECT_EQ(recordings[0].atUs, (std::vector<uint64_t>{t0, t0, t0 + 10000}));
  EXPECT_EQ(recordings[0].endUs, t0 + 20000 + 1000000);
  EXPECT_EQ(recordings[1].file, "two.gif");
  EXPECT_EQ(recordings[1].rows, (std::vector<std::string>{"ABC", "DBC"}));
  EXPECT_EQ(recordings[1].atUs.front(), t0 + 20000 + 1000000);

  // A recording that cannot be written is refused when it ends.
  const auto r = RunHeadless({"gif:/nonexistent/x.gif", "k"}, program);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("gif: cannot write '/nonexistent/x.gif'"), std::string::npos) << r.err;
}

TEST(HeadlessRunner, TheProgramsExceptionIsReportedNotACrash) {
  const auto r = RunHeadless({"k"}, [](pc::Machine&) -> int { throw std::runtime_error("boom"); });
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_NE(r.err.find("boom"), std::string::npos);
}

// Key words as the echo program saw them, one a line.
Program EchoKeys(std::vector<uint16_t>& got) {
  return [&got](pc::Machine& m) {
    for (;;) {
      const uint16_t word = BlockingRead(m);
      got.push_back(word);
      if (word == 0x011B) return 0;
    }
  };
}

TEST(HeadlessScript, AFileOfActionsRunsAfterTheCommandLinesOnesAsIfGivenThere) {
  TempDir dir;
  // The script's only `tones` is in the file, and still sees the tone of the first key.
  dir.Write("s.txt", "# keys\nb text:cd\r\n\n  tones Esc # done\n");
  const Program beepThenEcho = [](pc::Machine& m) {
    BlockingRead(m);
    m.console().Sound(1000, 9);
    for (;;) {
      if (BlockingRead(m) == 0x011B) return 0;
    }
  };
  const auto r = RunHeadless({"a", "--script", dir / "s.txt"}, beepThenEcho);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "ended: program\n");
  EXPECT_EQ(r.out, "1000 9\n");

  std::vector<uint16_t> fromFile, fromLine;
  ASSERT_EQ(RunHeadless({"a", "--script", dir / "s.txt"}, EchoKeys(fromFile)).exitStatus, 0);
  ASSERT_EQ(RunHeadless({"a", "b", "text:cd", "Esc"}, EchoKeys(fromLine)).exitStatus, 0);
  EXPECT_EQ(fromFile, fromLine);
  EXPECT_EQ(fromFile.size(), 5u);
}

TEST(HeadlessScript, ABadActionInAFileIsFoundBeforeTheRunAndNamedWithItsLine) {
  TempDir dir;
  dir.Write("s.txt", "time\nEsc\n\nmouse:1,1 Esc\n");
  bool ran = false;
  const Program program = [&](pc::Machine& m) {
    ran = true;
    BlockingRead(m);
    return 0;
  };
  const auto r = RunHeadless({"--script", dir / "s.txt"}, program);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("'" + dir / "s.txt" + "' line 4: bad action 'mouse:1,1'"), std::string::npos)
      << r.err;
  EXPECT_FALSE(ran);

  const auto missing = RunHeadless({"--script", dir / "none.txt"}, program);
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_NE(missing.err.find("none.txt': cannot read the file"), std::string::npos) << missing.err;
  // A directory reads as nothing at all: it is refused like a missing file, before the run.
  const auto directory = RunHeadless({"--script", dir.path().string()}, program);
  EXPECT_EQ(directory.exitStatus, 2);
  EXPECT_EQ(directory.err, "doralu: --script '" + dir.path().string() +
                               "': cannot read the file (it is a directory)\n");
  // A name with control characters reaches the terminal as \xHH.
  const auto escaped = RunHeadless({"--script", dir / "\x1b]0;x\x07.txt"}, program);
  EXPECT_NE(escaped.err.find("\\x1b]0;x\\x07.txt': cannot read"), std::string::npos) << escaped.err;
  EXPECT_EQ(escaped.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(RunHeadless({"--script"}, program).exitStatus, 2);
  // The option belongs to the headless runner.
  Options options;
  EXPECT_NE(ParseOptions(std::vector<std::string>{"--script", "s.txt"}, options), std::nullopt);
}

// Standard input is read once, as the run reaches it: what came before a bad action has run.
TEST(HeadlessScript, StandardInputIsReadAsTheRunGoesOn) {
  struct StdinFrom {
    std::istringstream text;
    std::streambuf* saved;
    explicit StdinFrom(const std::string& s) : text(s), saved(std::cin.rdbuf(text.rdbuf())) {}
    ~StdinFrom() { std::cin.rdbuf(saved); }
  };
  std::vector<uint16_t> got;
  {
    StdinFrom in("x y # two keys\nEsc\n");
    const auto r = RunHeadless({"--script", "-"}, EchoKeys(got));
    EXPECT_EQ(r.exitStatus, 0) << r.err;
  }
  EXPECT_EQ(got, (std::vector<uint16_t>{0x2D78, 0x1579, 0x011B}));

  const Program timeAfterKey = [](pc::Machine& m) -> int {
    for (;;) BlockingRead(m);
  };
  StdinFrom in("wait:2 time\nk time\nF13\n");
  const auto r = RunHeadless({"--script", "-"}, timeAfterKey);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out, "12:00:02.00\n12:00:02.00\n");
  EXPECT_NE(r.err.find("standard input line 3: unknown action 'F13'"), std::string::npos) << r.err;
}

// However many tones come between two `tones`, the runner keeps only the latest, and says so.
TEST(HeadlessScript, TonesKeepsTheLatestOfAVeryLongRunAndSaysHowManyWentUnkept) {
  const Program manyTones = [](pc::Machine& m) -> int {
    for (uint32_t i = 0; i < 100'003; ++i) m.console().Sound(100 + i % 1000, 0.001);
    for (;;) BlockingRead(m);
  };
  const auto r = RunHeadless({"k", "tones", "k", "tones"}, manyTones);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 100'000u);
  EXPECT_EQ(lines.front().substr(0, 4), "103 ");  // the first three went unkept
  EXPECT_NE(r.err.find("only the last 100000 tones are listed (3 before them were not kept)"),
            std::string::npos)
      << r.err;
}

// The peak resident memory of the game's binary running a headless script, in KiB.
long PeakMemoryKiB(const std::vector<std::string>& args) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string binary = (self.parent_path().parent_path() / "doralu").string();
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    // Under AddressSanitizer freed blocks wait in its quarantine (256 MB), which the peak would
    // measure instead of the program.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
        "quarantine_size_mb=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

// A script of a million actions takes no more memory than one of ten: it is streamed, not held
// (held, a million actions would take some 50 MB).
TEST(HeadlessScript, AMillionActionsRunInTheMemoryOfTen) {
  TempDir dir;
  for (const int count : {10, 1'000'000}) {
    std::ofstream file(dir / ("s" + std::to_string(count)));
    file << "time\n";
    for (int i = 0; i < count; ++i) file << "wait:0\n";
    file << "time\n";
  }
  const long small =
      PeakMemoryKiB({"--headless", "--dir", dir.path().string(), "--script", dir / "s10"});
  const long large =
      PeakMemoryKiB({"--headless", "--dir", dir.path().string(), "--script", dir / "s1000000"});
  ASSERT_GT(small, 0);
  ASSERT_GT(large, 0);
  EXPECT_LT(large, small + 2048) << "KiB: " << small << " for ten actions, " << large
                                 << " for a million";
}

// A gif: recording is encoded as it goes: thirty spins take no more memory than three (held
// until the end, each spin's six hundred screens took some 2.7 MB).
TEST(HeadlessScript, AGifRecordingRunsInTheMemoryOfAShortOne) {
  TempDir dir;
  auto peak = [&](int spins) {
    std::vector<std::string> args = {"--headless", "--dir", dir.path().string(), "wait:40",
                                     "gif:" + dir / ("spins" + std::to_string(spins) + ".gif")};
    for (int i = 0; i < spins; ++i) args.push_back("Space");
    args.push_back("wait:3");
    return PeakMemoryKiB(args);
  };
  const long few = peak(3);
  const long many = peak(30);
  ASSERT_GT(few, 0);
  ASSERT_GT(many, 0);
  EXPECT_LT(many, few + 2048) << "KiB: " << few << " for 3 spins, " << many << " for 30";
  EXPECT_GT(std::filesystem::file_size(dir / "spins30.gif"),
            5 * std::filesystem::file_size(dir / "spins3.gif"));
}

}  // namespace
}  // namespace frontends
