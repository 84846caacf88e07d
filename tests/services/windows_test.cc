// Rectangles: clearing, save and restore, the text window and moving a rectangle's contents.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixture.h"
#include "services/screen_access.h"

namespace doralu::testing {
namespace {

uint8_t PatternChar(int r, int c) {
  return static_cast<uint8_t>('A' + (r + c) % 26);
}

TEST(ClearArea, BlanksAndColoursOrKeepsColours) {
  Lab lab;
  lab.Pattern(1, 25);
  lab.lib.ClearArea(3, 4, 4, 6, 0x1F);
  lab.lib.ClearArea(6, 4, 6, 6, KEEP_ATTRIBUTES);
  expectCell(lab.Page(), 3, 4, ' ', 0x1F);
  expectCell(lab.Page(), 4, 6, ' ', 0x1F);
  expectCell(lab.Page(), 4, 7, PatternChar(4, 7), 4);
  expectCell(lab.Page(), 6, 5, ' ', 6);
}

TEST(SaveArea, RoundTripBringsBackCharactersAndAttributes) {
  Lab lab;
  lab.Pattern(1, 25);
  std::vector<uint16_t> buffer(4 * 10);
  lab.lib.SaveArea(5, 11, 8, 20, buffer);
  EXPECT_EQ(buffer[0], (5 << 8) | PatternChar(5, 11));  // character low, attribute high
  EXPECT_EQ(buffer[39], (8 << 8) | PatternChar(8, 20));
  lab.lib.ClearArea(1, 1, 25, 80, 0x70);
  lab.lib.RestoreArea(5, 11, 8, 20, buffer);
  for (int r = 4; r <= 9; ++r)
    for (int c = 10; c <= 21; ++c) {
      bool inside = r >= 5 && r <= 8 && c >= 11 && c <= 20;
      expectCell(lab.Page(), r, c, inside ? PatternChar(r, c) : ' ', inside ? r : 0x70);
    }
}

// The Setup menu saves the whole screen and later restores a band of rows from inside the
// saved image.
TEST(SaveArea, RestoresABandFromAPositionInsideTheBuffer) {
  Lab lab;
  lab.Pattern(1, 25);
  std::vector<uint16_t> image(25 * 80);
  lab.lib.SaveAreaMouseSafe(1, 1, 25, 80, image);
  lab.lib.ClearArea(1, 1, 25, 80, 0x07);
  lab.lib.RestoreAreaMouseSafe(2, 1, 7, 80, std::span<const uint16_t>(image).subspan(80));
  expectCell(lab.Page(), 1, 1, ' ', 0x07);
  expectCell(lab.Page(), 2, 1, PatternChar(2, 1), 2);
  expectCell(lab.Page(), 7, 80, PatternChar(7, 80), 7);
  expectCell(lab.Page(), 8, 1, ' ', 0x07);
}

// A buffer smaller than the rectangle takes what fits; nothing is written past its end.
TEST(SaveArea, StopsAtTheEndOfAShortBuffer) {
  Lab lab;
  lab.Pattern(1, 25);
  std::vector<uint16_t> storage(8, 0xBEEF);
  lab.lib.SaveArea(1, 1, 2, 80, std::span<uint16_t>(storage).first(6));
  EXPECT_EQ(storage[5], (1 << 8) | PatternChar(1, 6));
  EXPECT_EQ(storage[6], 0xBEEF);
  lab.lib.ClearArea(1, 1, 2, 80, 0x07);
  lab.lib.RestoreArea(1, 1, 2, 80, std::span<const uint16_t>(storage).first(6));
  expectCell(lab.Page(), 1, 6, PatternChar(1, 6), 1);
  expectCell(lab.Page(), 1, 7, ' ', 0x07);
}

TEST(ShowTextWindow, ShowsASliceOfEachLinePaddedWithBlanks) {
  Lab lab;
  lab.Pattern(1, 25);
  std::vector<std::string> lines = {"ignored", "abcdefg", "xyz"};
  lab.SetCursor(10, 20);
  lab.lib.ShowTextWindow(std::span<const std::string>(lines).subspan(1), 2, 5, 10, 0x1E);
  expectCell(lab.Page(), 10, 20, 'e', 0x1E);
  expectCell(lab.Page(), 10, 22, 'g', 0x1E);
  expectCell(lab.Page(), 10, 23, ' ', 0x1E);
  expectCell(lab.Page(), 10, 29, ' ', 0x1E);
  expectCell(lab.Page(), 10, 30, PatternChar(10, 30), 10);
  for (int c = 20; c <= 29; ++c) expectCell(lab.Page(), 11, c, ' ', 0x1E);
  expectCell(lab.Page(), 12, 20, PatternChar(12, 20), 12);

  lab.SetCursor(15, 1);
  lab.lib.ShowTextWindow(lines, 1, 1, 3, KEEP_ATTRIBUTES);
  expectCell(lab.Page(), 15, 1, 'i', 15);
  expectCell(lab.Page(), 15, 3, 'n', 15);
}

TEST(ShowTextWindow, RowsPastTheListShowBlanks) {
  Lab lab;
  lab.Pattern(1, 25);
  std::vector<std::string> lines = {"one"};
  lab.SetCursor(3, 1);
  lab.lib.ShowTextWindow(lines, 3, 1, 4, 0x70);
  expectCell(lab.Page(), 3, 1, 'o', 0x70);
  expectCell(lab.Page(), 5, 4, ' ', 0x70);
  expectCell(lab.Page(), 6, 1, PatternChar(6, 1), 6);
}

// Saving, restoring, colouring and clearing a rectangle in blocks of video memory gives and
// leaves what the walk a cell at a time, each cell a guarded access of its own run, gives and
// leaves, at the same emulated moments: any rectangle (empty, cut short by the buffer, wider than
// the screen, partly outside video memory), on a card with the guard and on ones without.
TEST(SaveArea, InBlocksIsTheWalkACellAtATime) {
  uint32_t seed = 777;
  const auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(below));
  };
  for (const pc::Adapter adapter : {pc::Adapter::Cga, pc::Adapter::Vga, pc::Adapter::Mda}) {
    const uint16_t segment = pc::AdapterTraitsOf(adapter).monochrome ? 0xB000 : 0xB800;
    for (int trial = 0; trial < 300; ++trial) {
      const int top = next(28) - 2, bottom = top + next(8) - 1;
      const int left = next(84) - 2, right = left + (next(5) == 0 ? next(120) : next(10)) - 1;
      const size_t size = static_cast<size_t>(next(4) == 0 ? next(40) : 400);
      SCOPED_TRACE(::testing::Message()
                   << pc::AdapterTraitsOf(adapter).name << " " << top << "," << left << " to "
                   << bottom << "," << right << ", " << size << " cells");
      Lab blocks(WithAdapter(adapter)), cells(WithAdapter(adapter));
      blocks.Pattern(1, 25, segment);
      cells.Pattern(1, 25, segment);
      std::vector<uint16_t> saved(size, 0xEEEE), walked(size, 0xEEEE);
      blocks.lib.SaveArea(top, left, bottom, right, saved);
      const ScreenTarget t = ServiceAccess::BiosGeometry(cells.machine, false);
      {
        GuardedRun run(cells.machine, t);
        size_t i = 0;
        for (int row = top; row <= bottom; ++row)
          for (int col = left; col <= right && i < size; ++col, ++i)
            walked[i] = ServiceAccess::GetWord(cells.machine, run.Next(), t.CellAddress(row, col));
      }
      ASSERT_EQ(saved, walked);
      ASSERT_EQ(blocks.machine.nowUs(), cells.machine.nowUs());

      // Back one cell to the right and one row down, from a buffer of other words.
      for (size_t i = 0; i < size; ++i) saved[i] = walked[i] = static_cast<uint16_t>(0x1F41 + i);
      blocks.lib.RestoreArea(top + 1, left + 1, bottom + 1, right + 1, saved);
      {
        GuardedRun run(cells.machine, t);
        size_t i = 0;
        for (int row = top + 1; row <= bottom + 1; ++row)
          for (int col = left + 1; col <= right + 1 && i < size; ++col, ++i)
            ServiceAccess::PutWord(cells.machine, run.Next(), t.CellAddress(row, col), walked[i]);
      }
      ASSERT_EQ(blocks.machine.nowUs(), cells.machine.nowUs());

      // Attributes over it, then blanks (with an attribute, or keeping them).
      const int attr = next(3) == 0 ? KEEP_ATTRIBUTES : next(256);
      blocks.lib.FillAreaAttribute(top, left, bottom, right, 0x5C);
      blocks.lib.ClearArea(top + 2, left - 1, bottom + 2, right - 1, attr);
      {
        GuardedRun run(cells.machine, t);
        for (int row = top; row <= bottom; ++row)
          for (int col = left; col <= right; ++col)
            ServiceAccess::PutAttr(cells.machine, run.Next(), t.CellAddress(row, col), 0x5C);
      }
      {
        GuardedRun run(cells.machine, t);
        for (int row = top + 2; row <= bottom + 2; ++row)
          for (int col = left - 1; col <= right - 1; ++col)
            ServiceAccess::PutCell(cells.machine, run.Next(), t.CellAddress(row, col), 0x20, attr);
      }
      ASSERT_EQ(blocks.machine.nowUs(), cells.machine.nowUs());
      for (uint32_t a = 0xA0000; a < 0xC0000; ++a)
        ASSERT_EQ(blocks.machine.ReadByte(a), cells.machine.ReadByte(a)) << std::hex << a;
    }
  }
}

// The moves of ScrollArea, as tables of what each cell holds afterwards: "F" is the fill cell,
// "." the cell as it was, and (r, c) the former contents of that cell.
struct Expect {
  int row, col;
  int fromRow, fromCol;  // 0: the fill cell; -1: unchanged
};

struct ScrollCase {
  const char* name;
  int page, row, col, width, height, direction, distance;
  std::vector<Expect> cells;
};

TEST(ScrollArea, MovesAndFillsInEachDirection) {
  const ScrollCase cases[] = {
      {"up by 1 at row 5",
       0,
       5,
       10,
       3,
       4,
       1,
       1,
       {{4, 10, 5, 10},
        {4, 12, 5, 12},
        {7, 11, 8, 11},
        {8, 10, 0, 0},
        {8, 12, 0, 0},
        {4, 13, -1, -1},
        {9, 10, -1, -1}}},
      {"down by 2",
       0,
       5,
       10,
       3,
       4,
       2,
       2,
       {{7, 10, 5, 10}, {10, 12, 8, 12}, {5, 10, 0, 0}, {6, 12, 0, 0}, {4, 10, -1, -1}}},
      {"right by 1",
       0,
       5,
       10,
       3,
       2,
       3,
       1,
       {{5, 11, 5, 10}, {5, 13, 5, 12}, {5, 10, 0, 0}, {6, 10, 0, 0}, {6, 13, 6, 12}}},
      {"left by 2",
       0,
       5,
       10,
       3,
       2,
       4,
       2,
       {{5, 8, 5, 10}, {5, 10, 5, 12}, {5, 11, 0, 0}, {5, 12, 0, 0}, {6, 9, 6, 11}}},
      {"direction 0 acts as up",
       0,
       5,
       10,
       1,
       2,
       0,
       1,
       {{4, 10, 5, 10}, {5, 10, 6, 10}, {6, 10, 0, 0}}},
      {"distance 0 fills", 0, 5, 10, 2, 2, 3, 0, {{5, 10, 0, 0}, {6, 11, 0, 0}, {5, 12, -1, -1}}},
      {"width 0 moves nothing", 0, 5, 10, 0, 2, 1, 1, {{4, 10, -1, -1}, {5, 10, -1, -1}}},
      // The first row's destinations lie above the page: it is skipped, the second row moves
      // into it, the bottom row holds the fill cell.
      {"up from row 1",
       0,
       1,
       1,
       2,
       3,
       1,
       1,
       {{1, 1, 2, 1}, {1, 2, 2, 2}, {2, 1, 3, 1}, {3, 2, 0, 0}}},
      // The first row is skipped; the other rows lose their first cell into column 80 above.
      {"left from column 1",
       0,
       1,
       1,
       3,
       2,
       4,
       1,
       {{1, 1, -1, -1}, {1, 3, -1, -1}, {1, 80, 2, 1}, {2, 1, 2, 2}, {2, 2, 2, 3}, {2, 3, 0, 0}}},
      {"right past column 80", 0, 3, 80, 1, 1, 3, 1, {{4, 1, 3, 80}, {3, 80, 0, 0}}},
      // Moving down off the bottom of the page leaves the row whole.
      {"down past row 25", 0, 25, 1, 2, 1, 2, 1, {{25, 1, -1, -1}, {25, 2, -1, -1}}},
      {"page 1 changes nothing", 1, 5, 10, 3, 3, 1, 1, {{4, 10, -1, -1}, {5, 10, -1, -1}}},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lab lab;
    lab.Pattern(1, 25);
    lab.lib.ScrollArea(c.page, c.row, c.col, c.width, c.height, c.direction, c.distance, 0xB0,
                       0x4E);
    for (const Expect& e : c.cells) {
      if (e.fromRow == 0) {
        expectCell(lab.Page(), e.row, e.col, 0xB0, 0x4E);
      } else if (e.fromRow < 0) {
        expectCell(lab.Page(), e.row, e.col, PatternChar(e.row, e.col), e.row);
      } else {
        expectCell(lab.Page(), e.row, e.col, PatternChar(e.fromRow, e.fromCol), e.fromRow);
      }
    }
  }
}

// The walk ScrollArea stands for, a cell at a time with the program's own accesses: each row
// from its first cell in the walk's order, until a cell or its destination leaves the page.
void ScrollCellByCell(pc::Machine& m, uint32_t segmentBase, int page, int row, int column,
                      int width, int height, int direction, int distance, uint16_t fill) {
  const long origin = static_cast<long>(page) * 0x1000 + (row - 1) * 160L + (column - 1) * 2L;
  long shift = -160L * distance;
  bool bottomUp = false, rightToLeft = false;
  if (direction == 2) shift = 160L * distance, bottomUp = true;
  if (direction == 3) shift = 2L * distance, rightToLeft = true;
  if (direction == 4) shift = -2L * distance;
  const auto outside = [](long offset) { return offset < 0 || offset > 0x0F9F; };
  for (int r = 0; r < height; ++r) {
    const int rowIndex = bottomUp ? height - 1 - r : r;
    for (int c = 0; c < width; ++c) {
      const int colIndex = rightToLeft ? width - 1 - c : c;
      const long source = origin + rowIndex * 160L + colIndex * 2L;
      if (outside(source) || outside(source + shift)) break;
      const uint32_t s = segmentBase + static_cast<uint32_t>(source);
      const uint32_t d = segmentBase + static_cast<uint32_t>(source + shift);
      m.WriteByte(d, m.ReadByte(s));
      m.WriteByte(d + 1, m.ReadByte(s + 1));
      m.WriteWord(s, fill);
    }
  }
}

// Moving whole blocks leaves every cell of the page as the walk a cell at a time does, for any
// rectangle, direction and distance (the reels' up and down by one row, sideways moves that
// overlap themselves, distances past the rectangle, negative ones, rows cut off by the page's
// edges).
TEST(ScrollArea, LeavesThePageAsTheWalkACellAtATimeDoes) {
  uint32_t seed = 12345;
  const auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(below));
  };
  for (const pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Mda}) {
    const bool mono = pc::AdapterTraitsOf(adapter).monochrome;
    const uint16_t segment = mono ? 0xB000 : 0xB800;
    for (int trial = 0; trial < 2000; ++trial) {
      const int page = next(4) == 0 ? 1 : 0, row = 1 + next(25), column = 1 + next(80);
      const int width = next(6) == 0 ? next(90) : next(5), height = next(7);
      const int direction = next(6), distance = next(8) == 0 ? next(90) - 3 : next(4) - 1;
      SCOPED_TRACE(::testing::Message()
                   << pc::AdapterTraitsOf(adapter).name << " page " << page << " at " << row << ","
                   << column << " " << width << "x" << height << " direction " << direction
                   << " by " << distance);
      Lab blocks(WithAdapter(adapter)), cells(WithAdapter(adapter));
      blocks.Pattern(1, 25, segment);
      cells.Pattern(1, 25, segment);
      blocks.lib.ScrollArea(page, row, column, width, height, direction, distance, 0xB0, 0x4E);
      ScrollCellByCell(cells.machine, uint32_t{segment} << 4, page, row, column, width, height,
                       direction, distance, 0x4EB0);
      for (uint32_t a = 0; a < 0x1000; ++a) {
        const uint32_t at = (uint32_t{segment} << 4) + a;
        ASSERT_EQ(blocks.machine.ReadByte(at), cells.machine.ReadByte(at)) << "offset " << a;
      }
    }
  }
}

// A step costs one reel step of the period PC; on a colour adapter the retrace waits of the
// guard are part of it.
TEST(ScrollArea, EachCallCostsOneReelStep) {
  for (pc::Adapter adapter : {pc::Adapter::Mda, pc::Adapter::Vga}) {
    Lab lab(WithAdapter(adapter));
    uint64_t t0 = lab.machine.nowUs();
    lab.lib.ScrollArea(0, 5, 10, 3, 1, 2, 1, ' ', 0x07);
    uint64_t t1 = lab.machine.nowUs();
    lab.lib.ScrollArea(0, 5, 10, 0, 3, 2, 1, ' ', 0x07);
    uint64_t t2 = lab.machine.nowUs();
    EXPECT_EQ(t2 - t1, pc::kReelStepUs);
    if (adapter == pc::Adapter::Mda) {
      EXPECT_EQ(t1 - t0, pc::kReelStepUs);
    } else {
      EXPECT_GE(t1 - t0, pc::kReelStepUs);
    }
  }
}

}  // namespace
}  // namespace doralu::testing
