// Rectangles of screen cells: clearing, saving and restoring, a window onto a list of lines,
// and moving a rectangle's contents by whole cells (the reels turn through this).
#include <algorithm>
#include <cstddef>

#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

namespace {

using SA = ServiceAccess;

// Walks a rectangle row by row, left to right, handing each cell's address and its index in a
// save buffer; stops at the end of a buffer too small for the rectangle.
template <typename F>
void WalkArea(const ScreenTarget& t, int top, int left, int bottom, int right, size_t limit,
              F&& f) {
  size_t index = 0;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      if (index >= limit) return;
      f(t.CellAddress(row, col), index++);
    }
}

// The last byte of the first 4000 bytes of video memory: ScrollArea touches nothing beyond.
constexpr int kLastPageByte = 0x0F9F;

}  // namespace

void ServiceLibrary::ClearArea(int top, int left, int bottom, int right, int attr) {
  ScreenTarget t = SA::BiosGeometry(machine_, false);
  GuardedRun run(machine_, t);
  WalkArea(t, top, left, bottom, right, SIZE_MAX,
           [&](uint32_t a, size_t) { SA::PutCell(machine_, run.Next(), a, 0x20, attr); });
}

void ServiceAccess::SaveAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left, int bottom,
                               int right, std::span<uint16_t> buffer) {
  GuardedRun run(m, t);
  WalkArea(t, top, left, bottom, right, buffer.size(),
           [&](uint32_t a, size_t i) { buffer[i] = GetWord(m, run.Next(), a); });
}

void ServiceAccess::RestoreAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left,
                                  int bottom, int right, std::span<const uint16_t> buffer) {
  GuardedRun run(m, t);
  WalkArea(t, top, left, bottom, right, buffer.size(),
           [&](uint32_t a, size_t i) { PutWord(m, run.Next(), a, buffer[i]); });
}

void ServiceLibrary::SaveArea(int top, int left, int bottom, int right,
                              std::span<uint16_t> buffer) {
  SA::SaveAreaOn(machine_, SA::BiosGeometry(machine_, false), top, left, bottom, right, buffer);
}

void ServiceLibrary::RestoreArea(int top, int left, int bottom, int right,
                                 std::span<const uint16_t> buffer) {
  SA::RestoreAreaOn(machine_, SA::BiosGeometry(machine_, false), top, left, bottom, right, buffer);
}

void ServiceLibrary::SaveAreaMouseSafe(int top, int left, int bottom, int right,
                                       std::span<uint16_t> buffer) {
  SA::MouseSafe(*this, [&] {
    SA::SaveAreaOn(machine_, SA::BiosGeometry(machine_, true), top, left, bottom, right, buffer);
  });
}

void ServiceLibrary::RestoreAreaMouseSafe(int top, int left, int bottom, int right,
                                          std::span<const uint16_t> buffer) {
  SA::MouseSafe(*this, [&] {
    SA::RestoreAreaOn(machine_, SA::BiosGeometry(machine_, true), top, left, bottom, right, buffer);
  });
}

void ServiceLibrary::ShowTextWindow(std::span<const std::string> lines, int rows, int firstColumn,
                                    int width, int attr) {
  pc::Machine& m = machine_;
  const pc::Regs cursor = SA::CursorPosition(m, 0);
  ScreenTarget t = SA::BiosGeometry(m, false);
  GuardedRun run(m, t);
  for (int k = 0; k < rows; ++k) {
    // Rows past the end of the list show blanks.
    std::string_view line;
    if (static_cast<size_t>(k) < lines.size()) line = lines[static_cast<size_t>(k)];
    uint32_t a = t.CellAddress(cursor.dh() + 1 + k, cursor.dl() + 1);
    for (int p = firstColumn; p < firstColumn + width; ++p, a += 2) {
      uint8_t ch = 0x20;
      if (p >= 1 && static_cast<size_t>(p) <= line.size())
        ch = static_cast<uint8_t>(line[static_cast<size_t>(p - 1)]);
      SA::PutCell(m, run.Next(), a, ch, attr);
    }
  }
}

void ServiceLibrary::ScrollArea(int page, int row, int column, int width, int height, int direction,
                                int distance, int fillChar, int fillAttr) {
  // One reel step costs kReelStepUs on the period PC, the retrace waits of the guard included:
  // the step is charged what the guard did not already spend.
  pc::Machine& m = machine_;
  const uint64_t startUs = m.nowUs();
  struct Charge {
    pc::Machine& m;
    uint64_t startUs;
    ~Charge() {
      uint64_t spent = m.nowUs() - startUs;
      if (spent < pc::kReelStepUs) m.Spend(pc::kReelStepUs - spent);
    }
  } charge{m, startUs};
  if (width <= 0 || height <= 0) return;
  ScreenTarget t = SA::FixedGeometry(*this, 0);
  const uint32_t segmentBase = t.base;
  const long origin = static_cast<long>(page) * 0x1000 + (row - 1) * 160L + (column - 1) * 2L;
  long shift;             // bytes from a cell to its destination
  bool bottomUp = false;  // rows from the bottom up
  bool rightToLeft = false;
  switch (direction) {
    case 2: shift = 160L * distance, bottomUp = true; break;
    case 3: shift = 2L * distance, rightToLeft = true; break;
    case 4: shift = -2L * distance; break;
    default: shift = -160L * distance; break;
  }
  const uint16_t fill = static_cast<uint16_t>(((fillAttr & 0xFF) << 8) | (fillChar & 0xFF));
  GuardedRun run(m, t);
  auto outside = [](long offset) { return offset < 0 || offset > kLastPageByte; };
  for (int r = 0; r < height; ++r) {
    int rowIndex = bottomUp ? height - 1 - r : r;
    for (int c = 0; c < width; ++c) {
      int colIndex = rightToLeft ? width - 1 - c : c;
      long source = origin + rowIndex * 160L + colIndex * 2L;
      long destination = source + shift;
      if (outside(source) || outside(destination)) break;  // the rest of this row stays
      uint32_t s = segmentBase + static_cast<uint32_t>(source);
      uint32_t d = segmentBase + static_cast<uint32_t>(destination);
      // Three guarded accesses: the character, the attribute and the fill left behind.
      SA::Access(m, run.Next(3), [&] {
        m.WriteByte(d, m.ReadByte(s));
        m.WriteByte(d + 1, m.ReadByte(s + 1));
        m.WriteWord(s, fill);
      });
    }
  }
}

}  // namespace doralu
