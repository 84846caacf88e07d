// A long fixed script on every adapter, reduced to one digest each and compared with the digests
// kept in golden_trace.txt: 200 spins with visits to the Setup menu and the statistics window, a
// new game now and then, and the screens, times of day and tones along the way, plus the exact
// emulated microsecond the run ends at and the speaker log with its start times. Any change to
// the emulated PC's timing or to what the game draws shows here, however small.
//
// Beside the digests, golden_trace/ADAPTER.txt keeps each run as lines to read (ReadableTrace):
// a trace that moved names the first screen (and its rows), time of day or tone that differs,
// and writes the run's own trace beside the test for a diff.
//
// A change that is meant to alter the trace regenerates the files with
//   DORALU_GOLDEN_UPDATE=1 build/tests/test_headless --gtest_filter='*GoldenTrace*'
// and says in its commit why the trace moved.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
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
  std::vector<std::string> readable;  // ReadableTrace, as kept
  std::vector<std::string> full;      // and with the rows in full
};

std::string LastTimeLine(const std::string& out) {
  std::string last;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() == 11 && line[2] == ':' && line[5] == ':' && line[8] == '.') last = line;
  }
  return last;
}

bool IsTimeLine(const std::string& line) {
  return line.size() == 11 && line[2] == ':' && line[5] == ':' && line[8] == '.';
}

std::string Hex2(unsigned value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// A row's attributes as runs: "1E x10 17 x70".
std::string AttributeRuns(const std::array<pc::Cell, pc::kColumns>& row) {
  std::string out;
  for (int c = 0; c < pc::kColumns;) {
    int end = c;
    while (end < pc::kColumns && row[end].attr == row[c].attr) ++end;
    out += (out.empty() ? "" : " ") + Hex2(row[c].attr) + " x" + std::to_string(end - c);
    c = end;
  }
  return out;
}

// A row's characters and attributes, in eight hexadecimal digits.
std::string RowDigest(const std::array<pc::Cell, pc::kColumns>& row) {
  Digest d;
  for (const pc::Cell& cell : row) d.Add(uint64_t{cell.ch} << 8 | cell.attr);
  return d.Hex().substr(8);
}

// The run as lines to read and compare: each screen with its cursor, blink and border, then its
// rows: full, the rows (text, then attribute runs) that differ from the screen before it;
// otherwise, the kept form, a digest of each row, "-" where it is as on the screen before. Then
// each time of day; each tone line, a line repeated n times in a row as one line ending in
// "(xn)"; the last emulated microsecond; and the speaker log with its start times as a digest.
std::vector<std::string> ReadableTrace(const HeadlessResult& r, uint64_t endUs,
                                       const std::vector<pc::Tone>& tones, bool full) {
  std::vector<std::string> out;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  size_t screen = 0, times = 0;
  const pc::TextScreen* previous = nullptr;
  std::string toneLine;
  int toneRepeats = 0;
  bool inTones = false;
  const auto flushTone = [&] {
    if (toneRepeats == 0) return;
    out.push_back("  " + toneLine +
                  (toneRepeats > 1 ? " (x" + std::to_string(toneRepeats) + ")" : ""));
    toneRepeats = 0;
  };
  const auto endTones = [&] {
    flushTone();
    inTones = false;
  };
  std::vector<std::string> rows;  // the next screen's text, worked out once for it
  size_t rowsOf = SIZE_MAX;
  for (size_t i = 0; i < lines.size();) {
    if (rowsOf != screen) {
      rows.clear();
      rowsOf = screen;
      if (screen < r.screens.size()) {
        std::istringstream text(ScreenText(r.screens[screen]));
        for (std::string row; std::getline(text, row);) rows.push_back(row);
      }
    }
    if (!rows.empty() && i + rows.size() <= lines.size() &&
        std::equal(rows.begin(), rows.end(), lines.begin() + static_cast<std::ptrdiff_t>(i))) {
      endTones();
      const pc::TextScreen& s = r.screens[screen];
      out.push_back("screen " + std::to_string(++screen) + ": cursor " +
                    std::to_string(s.cursorRow) + "," + std::to_string(s.cursorColumn) + " shape " +
                    Hex2(s.cursorStart) + Hex2(s.cursorEnd) +
                    (s.cursorVisible ? " shown" : " hidden") +
                    (s.blinkEnabled ? ", blink" : ", bright backgrounds") + ", border " +
                    std::to_string(s.borderColor));
      std::string digests = "  rows";
      for (size_t row = 0; row < rows.size(); ++row) {
        const bool same = previous != nullptr && previous->cells[row] == s.cells[row];
        if (!full) {
          digests += same ? " -" : " " + RowDigest(s.cells[row]);
        } else if (!same) {
          out.push_back("  row " + std::to_string(row + 1) + " |" + rows[row] + "|");
          out.push_back("  row " + std::to_string(row + 1) + " attributes " +
                        AttributeRuns(s.cells[row]));
        }
      }
      if (!full) out.push_back(digests);
      previous = &s;
      i += rows.size();
    } else if (IsTimeLine(lines[i])) {
      endTones();
      out.push_back("time " + std::to_string(++times) + ": " + lines[i++]);
    } else {
      if (!inTones) out.push_back("tones after time " + std::to_string(times) + ":");
      inTones = true;
      if (toneRepeats > 0 && lines[i] != toneLine) flushTone();
      toneLine = lines[i++];
      ++toneRepeats;
    }
  }
  endTones();
  out.push_back("end at " + std::to_string(endUs) + " us");
  Digest log;
  for (const pc::Tone& t : tones) {
    log.Add(t.frequencyHz);
    log.Add(t.durationTicks);
    log.Add(t.startUs);
    log.Add(t.durationUs);
  }
  out.push_back("speaker log: " + std::to_string(tones.size()) + " tones, digest " + log.Hex());
  return out;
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
  return Trace{d.Hex(), LastTimeLine(r.out), r.screens.size(),
               ReadableTrace(r, endUs, tones, false), ReadableTrace(r, endUs, tones, true)};
}

std::string SourcePath(const std::string& file) {
  const char* source = std::getenv("DORALU_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/tests/headless/" + file;
}

std::string GoldenPath() {
  return SourcePath("golden_trace.txt");
}

// The readable trace kept beside the digest, one file an adapter.
std::string ReadablePath(const std::string& adapter) {
  return SourcePath("golden_trace/" + adapter + ".txt");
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

constexpr std::string_view kReadableHeader =
    "# The golden trace's events in order (tests/headless/golden_trace_test.cc, ReadableTrace)";

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with('#')) lines.push_back(line);
  }
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  out << kReadableHeader << '\n';
  for (const std::string& line : lines) out << line << '\n';
}

void UpdateGolden(const std::string& adapter, const std::string& entry,
                  const std::vector<std::string>& readable) {
  std::map<std::string, std::string> golden = ReadGolden();
  golden[adapter] = entry;
  std::ofstream out(GoldenPath());
  out << "# adapter, digest of the trace, the last time of day it printed, screens shown\n";
  for (const auto& [name, value] : golden) out << name << ' ' << value << '\n';
  std::filesystem::create_directories(std::filesystem::path(ReadablePath(adapter)).parent_path());
  WriteLines(ReadablePath(adapter), readable);
}

// The rows whose digests differ between two "  rows" lines, 1-based.
std::vector<size_t> DifferingRows(const std::string& kept, const std::string& now) {
  std::istringstream a(kept), b(now);
  std::vector<size_t> rows;
  std::string x, y;
  a >> x;
  b >> y;  // "rows"
  for (size_t row = 1; a >> x && b >> y; ++row) {
    if (x != y) rows.push_back(row);
  }
  return rows;
}

// The first line where the run parts from the kept trace, with the screen, time or tones it
// belongs to, and for a screen the rows that differ as the run shows them (from full): a
// diagnosis rather than a moved digest.
std::string FirstDifference(const std::vector<std::string>& kept,
                            const std::vector<std::string>& now,
                            const std::vector<std::string>& full) {
  size_t i = 0;
  while (i < kept.size() && i < now.size() && kept[i] == now[i]) ++i;
  if (i == kept.size() && i == now.size()) {
    return "the readable traces are the same (the difference is elsewhere in the digest)";
  }
  std::string header;
  for (size_t j = i + 1; j-- > 0;) {
    if (j < now.size() && !now[j].starts_with("  ")) {
      header = now[j];
      break;
    }
  }
  const auto show = [](const std::vector<std::string>& lines, size_t at) {
    return at < lines.size() ? "\"" + lines[at] + "\"" : std::string("(the trace ended)");
  };
  // The kept file's line: its one comment line comes first.
  std::string out = "line " + std::to_string(i + 2) + " of the kept trace, in \"" + header +
                    "\":\n  kept: " + show(kept, i) + "\n  now:  " + show(now, i);
  if (i < kept.size() && i < now.size() && now[i].starts_with("  rows")) {
    const std::vector<size_t> rows = DifferingRows(kept[i], now[i]);
    const auto at = std::find(full.begin(), full.end(), header);
    for (const size_t row : rows) {
      out += "\n  row " + std::to_string(row) + " differs; now:";
      const std::string prefix = "  row " + std::to_string(row) + " ";
      for (auto line = at; line != full.end(); ++line) {
        if (line != at && !line->starts_with("  ")) break;
        if (line->starts_with(prefix)) out += "\n  " + *line;
      }
    }
  }
  return out;
}

// The trace on one adapter against the kept one (or kept, with DORALU_GOLDEN_UPDATE). On a
// difference, the first differing line of the readable trace is shown and the run's own trace
// written beside the test, for a diff with the kept one.
void CheckTrace(const std::string& adapter, bool update) {
  const Trace trace = RunTrace(adapter);
  const std::vector<std::string> script = Script(adapter, "");
  EXPECT_EQ(trace.screens, static_cast<size_t>(std::count(script.begin(), script.end(), "screen")))
      << "every screen action showed";
  const std::string entry =
      trace.digest + ' ' + trace.endTime + ' ' + std::to_string(trace.screens);
  if (update) {
    UpdateGolden(adapter, entry, trace.readable);
    return;
  }
  const std::map<std::string, std::string> golden = ReadGolden();
  ASSERT_TRUE(golden.count(adapter)) << "no trace kept for " << adapter << " in " << GoldenPath();
  const std::vector<std::string> kept = ReadLines(ReadablePath(adapter));
  if (entry == golden.at(adapter) && kept == trace.readable) return;
  const std::string written =
      (std::filesystem::current_path() / ("golden_trace_" + adapter + ".txt")).string();
  const std::string writtenFull =
      (std::filesystem::current_path() / ("golden_trace_" + adapter + ".full.txt")).string();
  WriteLines(written, trace.readable);
  WriteLines(writtenFull, trace.full);
  ADD_FAILURE() << "the trace on " << adapter << " moved (digest " << entry << ", kept "
                << golden.at(adapter) << "): " << FirstDifference(kept, trace.readable, trace.full)
                << "\nthis run's trace is in " << written << " (diff it with "
                << ReadablePath(adapter) << "), with the rows in full in " << writtenFull
                << "; if the change is meant, regenerate both with "
                << "DORALU_GOLDEN_UPDATE=1 and say why in the commit";
}

class GoldenTrace : public ::testing::TestWithParam<const char*> {};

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
