// Rectangles of screen cells: clearing, saving and restoring, a window onto a list of lines,
// and moving a rectangle's contents by whole cells (the reels turn through this).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

namespace {

using SA = ServiceAccess;

// The last byte of the first 4000 bytes of video memory: ScrollArea touches nothing beyond.
constexpr int kLastPageByte = 0x0F9F;
constexpr bool OutsidePage(long offset) {
  return offset < 0 || offset > kLastPageByte;
}

}  // namespace

void ServiceLibrary::ClearArea(int top, int left, int bottom, int right, int attr) {
  SA::RewriteAreaOn(machine_, SA::BiosGeometry(machine_, false), top, left, bottom, right, 0x20,
                    attr >= 0 && attr != KEEP_ATTRIBUTES ? attr & 0xFF : -1);
}

namespace {

// The rows of a rectangle as WalkArea gives them, up to limit cells: each row's first cell's
// address and its cells, handed to f with the index of the row's first cell.
template <typename F>
void WalkAreaRows(const ScreenTarget& t, int top, int left, int bottom, int right, size_t limit,
                  F&& f) {
  if (left > right) return;
  const size_t width = static_cast<size_t>(right - left) + 1;
  size_t index = 0;
  for (int row = top; row <= bottom && index < limit; ++row) {
    const size_t cells = std::min(width, limit - index);
    f(t.CellAddress(row, left), index, cells);
    index += cells;
  }
}

size_t AreaCells(int top, int left, int bottom, int right, size_t limit) {
  if (top > bottom || left > right) return 0;
  const auto area = static_cast<size_t>(bottom - top + 1) * static_cast<size_t>(right - left + 1);
  return std::min(area, limit);
}

// A row's cells as words (character low, attribute high), through video memory in blocks of up
// to a screen row. The block buffers are not cleared: every part is read or filled before use.
constexpr size_t kBlockCells = 80;

}  // namespace

void ServiceAccess::SaveAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left, int bottom,
                               int right, std::span<uint16_t> buffer) {
  // One access a cell, all of them at the moment the first one's wait ends.
  AccessRun(m, t, static_cast<uint32_t>(AreaCells(top, left, bottom, right, buffer.size())), [&] {
    WalkAreaRows(t, top, left, bottom, right, buffer.size(),
                 [&](uint32_t address, size_t index, size_t cells) {
                   std::array<uint8_t, 2 * kBlockCells> bytes;
                   for (size_t done = 0; done < cells;) {
                     const size_t part = std::min(cells - done, kBlockCells);
                     m.ReadBlock(address + static_cast<uint32_t>(2 * done),
                                 std::span<uint8_t>(bytes.data(), 2 * part));
                     for (size_t i = 0; i < part; ++i) {
                       buffer[index + done + i] =
                           static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
                     }
                     done += part;
                   }
                 });
  });
}

void ServiceAccess::RestoreAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left,
                                  int bottom, int right, std::span<const uint16_t> buffer) {
  AccessRun(m, t, static_cast<uint32_t>(AreaCells(top, left, bottom, right, buffer.size())), [&] {
    WalkAreaRows(t, top, left, bottom, right, buffer.size(),
                 [&](uint32_t address, size_t index, size_t cells) {
                   std::array<uint8_t, 2 * kBlockCells> bytes;
                   for (size_t done = 0; done < cells;) {
                     const size_t part = std::min(cells - done, kBlockCells);
                     for (size_t i = 0; i < part; ++i) {
                       bytes[2 * i] = pc::LowByte(buffer[index + done + i]);
                       bytes[2 * i + 1] = pc::HighByte(buffer[index + done + i]);
                     }
                     m.WriteBlock(address + static_cast<uint32_t>(2 * done),
                                  std::span<const uint8_t>(bytes.data(), 2 * part));
                     done += part;
                   }
                 });
  });
}

void ServiceAccess::RewriteAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left,
                                  int bottom, int right, int ch, int attr) {
  AccessRun(m, t, static_cast<uint32_t>(AreaCells(top, left, bottom, right, SIZE_MAX)), [&] {
    WalkAreaRows(t, top, left, bottom, right, SIZE_MAX,
                 [&](uint32_t address, size_t, size_t cells) {
                   std::array<uint8_t, 2 * kBlockCells> bytes;
                   for (size_t done = 0; done < cells;) {
                     const size_t part = std::min(cells - done, kBlockCells);
                     const auto at = address + static_cast<uint32_t>(2 * done);
                     const std::span<uint8_t> block(bytes.data(), 2 * part);
                     m.ReadBlock(at, block);
                     for (size_t i = 0; i < part; ++i) {
                       if (ch >= 0) block[2 * i] = static_cast<uint8_t>(ch);
                       if (attr >= 0) block[2 * i + 1] = static_cast<uint8_t>(attr);
                     }
                     m.WriteBlock(at, block);
                     done += part;
                   }
                 });
  });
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

namespace {

// ScrollArea's walk in general, cell by cell in the routine's order, for a rectangle whose cells
// do not all move as one block: out of line, so the reels' step keeps its registers.
[[gnu::noinline]] void ScrollCells(pc::Machine& m, const ScreenTarget& t, long origin, int width,
                                   int height, int direction, int distance, uint16_t fill) {
  const uint32_t segmentBase = t.base;
  long shift;             // bytes from a cell to its destination
  bool bottomUp = false;  // rows from the bottom up
  bool rightToLeft = false;
  switch (direction) {
    case 2: shift = 160L * distance, bottomUp = true; break;
    case 3: shift = 2L * distance, rightToLeft = true; break;
    case 4: shift = -2L * distance; break;
    default: shift = -160L * distance; break;
  }
  // Each row's cells in the order the routine walks them, up to the first whose source or
  // destination lies outside the page (the rest of that row stays): a run of columns.
  struct RowCells {
    long source = 0;  // offset of the run's first (leftmost) cell
    int cells = 0;
  };
  const auto rowCells = [&](int r) {
    const int rowIndex = bottomUp ? height - 1 - r : r;
    int n = 0;
    while (n < width) {
      const int colIndex = rightToLeft ? width - 1 - n : n;
      const long source = origin + rowIndex * 160L + colIndex * 2L;
      if (OutsidePage(source) || OutsidePage(source + shift)) break;
      ++n;
    }
    const int first = rightToLeft ? width - n : 0;
    return RowCells{origin + rowIndex * 160L + first * 2L, n};
  };
  // Every row walked to its end: the rectangle's first and last cells, and where they go, lie in
  // the page, and so do all the others.
  const long last = origin + (height - 1) * 160L + (width - 1) * 2L;
  const bool whole = !OutsidePage(origin) && !OutsidePage(last) && !OutsidePage(origin + shift) &&
                     !OutsidePage(last + shift);
  uint32_t cells = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  if (!whole) {
    cells = 0;
    for (int r = 0; r < height; ++r) cells += static_cast<uint32_t>(rowCells(r).cells);
  }
  if (cells == 0) return;
  SA::AccessRun(m, t, 3 * cells, [&] {
    for (int r = 0; r < height; ++r) {
      const RowCells walked = rowCells(r);
      if (walked.cells == 0) continue;
      const auto bytes = static_cast<uint32_t>(2 * walked.cells);
      const uint32_t s = segmentBase + static_cast<uint32_t>(walked.source);
      const uint32_t d = segmentBase + static_cast<uint32_t>(walked.source + shift);
      const bool overlap = shift != 0 && std::labs(shift) < static_cast<long>(bytes);
      if (overlap && (shift > 0) != rightToLeft) {
        // The walk reads cells it has moved already: cell by cell, as it goes.
        for (int c = 0; c < walked.cells; ++c) {
          const uint32_t k = 2 * static_cast<uint32_t>(rightToLeft ? walked.cells - 1 - c : c);
          m.WriteByte(d + k, m.ReadByte(s + k));
          m.WriteByte(d + k + 1, m.ReadByte(s + k + 1));
          m.WriteWord(s + k, fill);
        }
        continue;
      }
      m.MoveBlock(s, d, bytes);
      // The cells left behind: all of them, or the part the moved cells do not cover.
      if (!overlap) {
        m.FillBlock(s, fill, bytes);
      } else {
        const auto count = static_cast<uint32_t>(std::labs(shift));
        m.FillBlock(shift < 0 ? s + bytes - count : s, fill, count);
      }
    }
  });
}

}  // namespace

void ServiceLibrary::MoveBlockScroll(void* library) {
  auto& lib = *static_cast<ServiceLibrary*>(library);
  const BlockScroll& b = lib.blockScroll_;
  lib.machine_.MoveBlock(b.from, b.to, b.rowBytes, b.rows, 160);
  lib.machine_.FillBlock(b.filled, b.fill, b.rowBytes, b.filledRows, 160);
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
  const uint16_t fill = static_cast<uint16_t>(((fillAttr & 0xFF) << 8) | (fillChar & 0xFF));
  // Three guarded accesses a cell, the character, the attribute and the fill left behind, all at
  // the one moment after the first access's wait. Where the walk never reads a cell it has
  // already written, what it leaves is the cells moved as a block and the cells they leave
  // filled: the whole rectangle at once when its rows (no wider than the screen) move up or down
  // within the page, as the reels do, otherwise row by row.
  if ((direction == 1 || direction == 2) && distance >= 1 && width <= 80) {
    const long shift = direction == 2 ? 160L * distance : -160L * distance;
    const long last = origin + (height - 1) * 160L + (width - 1) * 2L;
    if (!OutsidePage(origin) && !OutsidePage(last) && !OutsidePage(origin + shift) &&
        !OutsidePage(last + shift)) {
      const uint32_t top = segmentBase + static_cast<uint32_t>(origin);
      const int left = std::min(distance, height);  // rows left behind
      BlockScroll& b = blockScroll_;
      b.from = top;
      b.to = top + static_cast<uint32_t>(shift);
      b.rowBytes = static_cast<uint32_t>(2 * width);
      b.rows = static_cast<uint32_t>(height);
      b.filled = top + static_cast<uint32_t>(direction == 2 ? 0 : height - left) * 160;
      b.filledRows = static_cast<uint32_t>(left);
      b.fill = fill;
      if (!t.guard) {
        MoveBlockScroll(this);
        return;
      }
      // AccessRun's guarded run, with the block move as its accesses.
      m.DisableInterrupts();
      m.WaitForPortEdgesAround(t.statusPort, SA::kRetraceBit, SA::kRetracePollLimit,
                               3 * static_cast<uint32_t>(width * height), MoveBlockScroll, this);
      m.EnableInterrupts();
      return;
    }
  }
  ScrollCells(m, t, origin, width, height, direction, distance, fill);
}

}  // namespace doralu
