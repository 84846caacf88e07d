#include "frontends/common/present_log.h"

#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontends/common/cp437.h"
#include "pc/machine.h"
#include "pc/output_file.h"

namespace frontends {

PresentLog::PresentLog() {
  const char* path = std::getenv("DORALU_PRESENT_LOG");
  if (path == nullptr || *path == '\0') return;
  // A log is appended to where it stands (pc/output_file.h), since it is read while it grows.
  if (!pc::OpenOutput(path, pc::OutputKind::Log, log_)) return;
  fd_ = fileno(log_.file);
}

PresentLog::~PresentLog() {
  if (fd_ >= 0) pc::FinishOutput(log_);
}

// One write a line, so the log costs no memory however long the game runs, and a reader sees
// every present the moment it happened.
namespace {

// The bytes of the cells of `now` that differ from `before`, each as its character in UTF-8:
// what a terminal must be sent at the least, leaving out cursor moves and colours.
uint64_t LeastBytes(const pc::TextScreen& before, const pc::TextScreen& now, bool all) {
  uint64_t bytes = 0;
  std::string glyph;
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kColumns; ++c) {
      const pc::Cell& cell = now.cells[r][c];
      if (!all && cell == before.cells[r][c]) continue;
      glyph.clear();
      AppendUtf8(glyph, kCp437ToUnicode[cell.ch]);
      bytes += glyph.size();
    }
  }
  return bytes;
}

}  // namespace

void PresentLog::Note(pc::Machine& machine, const pc::TextScreen& shown) {
  const uint64_t changedUs = machine.TakeScreenChangeUs();
  if (fd_ < 0) return;
  const uint64_t least = LeastBytes(last_, shown, !haveLast_);
  last_ = shown;
  haveLast_ = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[80];
  const long long changed = changedUs == pc::kNever ? -1 : static_cast<long long>(changedUs);
  const int n = std::snprintf(line, sizeof line, "%lld %llu %lld %llu\n",
                              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                              static_cast<unsigned long long>(machine.nowUs()), changed,
                              static_cast<unsigned long long>(least));
  if (n > 0) (void)!write(fd_, line, static_cast<size_t>(n));
}

}  // namespace frontends
