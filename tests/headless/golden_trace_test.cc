// A long fixed script on every adapter, reduced to one digest each and compared with the digests
// kept in golden_trace.txt: 200 spins with visits to the Setup menu and the statistics window, a
// new game now and then, and the screens, times of day and tones along the way, plus the exact
// emulated microsecond the run ends at and the speaker log with its start times. Any change to
// the emulated PC's timing or to what the game draws shows here, however small.
//
// A change that is meant to alter the trace regenerates the file with
//   DORALU_GOLDEN_UPDATE=1 build/tests/test_headless --gtest_filter='GoldenTrace*'
// and says in its commit why the trace moved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/retrace_memo.h"
#include "support/frontend_temp_dir.h"

namespace frontends {
namespace {

constexpr int kSpins = 200;

// 64-bit FNV-1a: small, stable across hosts, and enough to tell two traces apart.
struct Digest {
  uint64_t value = 0xcbf29ce484222325ULL;
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 0x100000001b3ULL;
  }
  void Add(uint64_t number) {
    for (int i = 0; i < 8; ++i) {
      const auto byte = static_cast<unsigned char>(number >> (8 * i));
      Add(&byte, 1);
    }
  }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
  }
};

// The script: the first screen, then spin after spin with the time and the tones of each, the
// statistics every 25th spin, the Setup menu (two pull-downs) every 40th and a new game every
// 50th, with a screen every 10th spin and after each visit.
std::vector<std::string> Script(const std::string& adapter, const std::string& dir) {
  std::vector<std::string> s = {"--adapter", adapter,  "--dir", dir,    "--limit",
                                "7200",      "screen", "time",  "tones"};
  for (int spin = 1; spin <= kSpins; ++spin) {
    s.insert(s.end(), {"Space", "time", "tones"});
    if (spin % 10 == 0) s.push_back("screen");
    if (spin % 25 == 7) s.insert(s.end(), {"F1", "screen", "Esc", "screen"});
    if (spin % 40 == 13) {
      s.insert(s.end(), {"F2", "Right", "Down", "screen", "Right", "Right", "screen", "Esc", "Esc",
                         "screen", "tones"});
    }
    if (spin % 50 == 30) s.insert(s.end(), {"F10", "screen", "time"});
  }
  return s;
}

struct Trace {
  std::string digest;
  std::string endTime;  // the last `time` line, to say roughly where a drifted trace went
  size_t screens = 0;
};

std::string LastTimeLine(const std::string& out) {
  std::string last;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() == 11 && line[2] == ':' && line[5] == ':' && line[8] == '.') last = line;
  }
  return last;
}

Trace RunTrace(const std::string& adapter) {
  const TempDir dir;
  // The machine is gone when the runner returns: the end of the run is read on the way out.
  uint64_t endUs = 0;
  std::vector<pc::Tone> tones;
  const auto note = [&](pc::Machine& m) {
    endUs = m.nowUs();
    tones = m.tones();
  };
  const Program program = [&](pc::Machine& m) {
    try {
      const int status = SystemProgram(m);
      note(m);
      return status;
    } catch (...) {
      note(m);
      throw;
    }
  };
  const HeadlessResult r = RunHeadless(Script(adapter, dir.path().string()), program);
  EXPECT_EQ(r.exitStatus, kExitOk) << r.err;
  EXPECT_EQ(r.err, "ended: script\n") << "the script ran to its end";

  Digest d;
  d.Add(r.out.data(), r.out.size());
  for (const pc::TextScreen& screen : r.screens) {
    for (const auto& row : screen.cells) {
      for (const pc::Cell& cell : row) d.Add(uint64_t{cell.ch} << 8 | cell.attr);
    }
    d.Add(static_cast<uint64_t>(screen.cursorRow << 8 | screen.cursorColumn));
    d.Add(uint64_t{screen.cursorStart} << 8 | screen.cursorEnd);
    d.Add(uint64_t{screen.cursorVisible} << 2 | uint64_t{screen.blinkEnabled} << 1);
    d.Add(screen.borderColor);
  }
  d.Add(endUs);
  for (const pc::Tone& t : tones) {
    d.Add(t.frequencyHz);
    d.Add(t.durationTicks);
    d.Add(t.startUs);
    d.Add(t.durationUs);
  }
  return Trace{d.Hex(), LastTimeLine(r.out), r.screens.size()};
}

std::string GoldenPath() {
  const char* source = std::getenv("DORALU_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/tests/headless/golden_trace.txt";
}

// adapter -> "digest end-time screens"
std::map<std::string, std::string> ReadGolden() {
  std::map<std::string, std::string> golden;
  std::ifstream in(GoldenPath());
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    if (space != std::string::npos) golden[line.substr(0, space)] = line.substr(space + 1);
  }
  return golden;
}

void UpdateGolden(const std::string& adapter, const std::string& entry) {
  std::map<std::string, std::string> golden = ReadGolden();
  golden[adapter] = entry;
  std::ofstream out(GoldenPath());
  out << "# adapter, digest of the trace, the last time of day it printed, screens shown\n";
  for (const auto& [name, value] : golden) out << name << ' ' << value << '\n';
}

class GoldenTrace : public ::testing::TestWithParam<const char*> {};

// The trace on one adapter against the kept one (or kept, with DORALU_GOLDEN_UPDATE).
void CheckTrace(const std::string& adapter, bool update) {
  const Trace trace = RunTrace(adapter);
  const std::vector<std::string> script = Script(adapter, "");
  EXPECT_EQ(trace.screens, static_cast<size_t>(std::count(script.begin(), script.end(), "screen")))
      << "every screen action showed";
  const std::string entry =
      trace.digest + ' ' + trace.endTime + ' ' + std::to_string(trace.screens);
  if (update) {
    UpdateGolden(adapter, entry);
    return;
  }
  const std::map<std::string, std::string> golden = ReadGolden();
  ASSERT_TRUE(golden.count(adapter)) << "no trace kept for " << adapter << " in " << GoldenPath();
  EXPECT_EQ(entry, golden.at(adapter))
      << "the trace on " << adapter << " moved; if that is meant, regenerate " << GoldenPath()
      << " with DORALU_GOLDEN_UPDATE=1 and say why in the commit";
}

TEST_P(GoldenTrace, TheLongScriptGivesTheKeptScreensTimesAndTones) {
  CheckTrace(GetParam(), std::getenv("DORALU_GOLDEN_UPDATE") != nullptr);
}

// The kept retrace waits are a memo of the status port's readings: without them every wait is
// read from the port, and the trace is the same to the microsecond.
TEST_P(GoldenTrace, TheSameWithoutTheRetraceMemo) {
  struct MemoOff {
    MemoOff() { pc::SetRetraceMemo(false); }
    ~MemoOff() { pc::SetRetraceMemo(true); }
  } off;
  CheckTrace(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(EveryAdapter, GoldenTrace,
                         ::testing::Values("mda", "hercules", "cga", "ega-mono", "ega", "vga-mono",
                                           "vga"),
                         [](const auto& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace frontends
