#pragma once
// Cell-by-cell checks of the emulated text screen, rows and columns 1-based as the game counts
// them: one cell's character and attribute, a run of text, and the cells where two screens
// differ.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "pc/host.h"
#include "pc/machine.h"

namespace doralu::testing {

inline pc::TextScreen Snapshot(const pc::Machine& machine) {
  pc::TextScreen screen;
  machine.Snapshot(screen);
  return screen;
}

// One cell: character and attribute (each taken as a byte, so a char literal may stand for it).
inline void expectCell(const pc::TextScreen& screen, int row, int column, int ch, int attr) {
  const pc::Cell& cell = screen.cells[row - 1][column - 1];
  EXPECT_EQ(cell.ch, ch & 0xFF) << "character at row " << row << ", column " << column;
  EXPECT_EQ(cell.attr, attr & 0xFF) << "attribute at row " << row << ", column " << column;
}

inline void expectAttr(const pc::TextScreen& screen, int row, int column, int attr) {
  EXPECT_EQ(screen.cells[row - 1][column - 1].attr, attr & 0xFF)
      << "attribute at row " << row << ", column " << column;
}

// Every character of `text` from (row, column) on, all in one attribute.
inline void expectText(const pc::TextScreen& screen, int row, int column, std::string_view text,
                       int attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    expectCell(screen, row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  }
}

// The character at (row, column).
inline uint8_t CharAt(const pc::TextScreen& screen, int row, int column) {
  return screen.cells[row - 1][column - 1].ch;
}

// The characters of count cells from (row, column).
inline std::string RowText(const pc::TextScreen& screen, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    text += static_cast<char>(screen.cells[row - 1][c - 1].ch);
  }
  return text;
}

// The cells where two screens differ, the first few of them, as readable text ("" when none).
inline std::string ScreenDiff(const pc::TextScreen& a, const pc::TextScreen& b) {
  std::string diff;
  int shown = 0;
  for (int row = 0; row < pc::kRows; ++row) {
    for (int column = 0; column < pc::kColumns; ++column) {
      const pc::Cell& x = a.cells[row][column];
      const pc::Cell& y = b.cells[row][column];
      if (x == y) continue;
      if (shown++ == 8) return diff + " ...";
      char text[80];
      std::snprintf(text, sizeof text, "(%d,%d) %02X/%02X vs %02X/%02X; ", row + 1, column + 1,
                    x.ch, x.attr, y.ch, y.attr);
      diff += text;
    }
  }
  return diff;
}

}  // namespace doralu::testing
