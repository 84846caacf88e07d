#pragma once
// A small terminal of the tests' own, for what the screen writer sends: it takes the cursor
// moves (CSI row;column H, CSI n C, CR and LF below a scroll region of the whole terminal), SGR
// part by part as ECMA-48 defines it, the cursor's visibility and shape, the line-drawing set (ESC
// ( 0 and ESC ( B, or SO and SI) and UTF-8 text, and keeps each cell's glyph and look and the count
// of cells written. Anything else fails the test.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace frontends {

// A cell's look as the terminal holds it; a colour as its SGR parameters ("5;207", "2;r;g;b",
// "a3" for ANSI colour 3, "" the terminal's own).
struct TestLook {
  std::string foreground, background;
  bool bold = false, blink = false, underline = false, reverse = false;
  bool operator==(const TestLook&) const = default;
};

struct TestCell {
  std::string glyph;
  TestLook look;
  bool lineSet = false;  // written in the line-drawing set
  bool operator==(const TestCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TestCell& c) {
  return os << '"' << c.glyph << "\" fg=" << c.look.foreground << " bg=" << c.look.background
            << (c.look.bold ? " bold" : "") << (c.look.blink ? " blink" : "")
            << (c.look.underline ? " underline" : "") << (c.look.reverse ? " reverse" : "")
            << (c.lineSet ? " (line set)" : "");
}

template <int kHeight = 25, int kWidth = 80>
struct TestTerminalOf {
  std::array<std::array<TestCell, kWidth>, kHeight> cells;
  TestLook look;
  bool lineSet = false;
  bool cursorVisible = true;
  int row = 0, column = 0;
  bool wrapPending = false;  // the last column was written: the next glyph wraps
  bool regionWhole = false;  // the scroll region was set to the whole terminal
  int cellsWritten = 0;
  std::vector<std::pair<int, int>> written;  // (row, column) of every cell written, 0-based

  static std::vector<int> Numbers(const std::string& params) {
    std::vector<int> out;
    size_t at = 0;
    while (at <= params.size()) {
      const size_t semi = params.find(';', at);
      const std::string part = params.substr(at, semi == std::string::npos ? semi : semi - at);
      out.push_back(part.empty() ? 0 : std::stoi(part));
      if (semi == std::string::npos) break;
      at = semi + 1;
    }
    return out;
  }

  void Sgr(const std::string& params) {
    const std::vector<int> p = Numbers(params);
    for (size_t i = 0; i < p.size(); ++i) {
      const int n = p[i];
      if (n == 38 || n == 48) {
        std::string colour;
        const size_t count = i + 1 < p.size() && p[i + 1] == 2 ? 4 : 2;
        ASSERT_LE(i + count, p.size() - 1) << "a colour cut short in " << params;
        for (size_t k = 1; k <= count; ++k) colour += (k > 1 ? ";" : "") + std::to_string(p[i + k]);
        (n == 38 ? look.foreground : look.background) = colour;
        i += count;
      } else if (n == 0) {
        look = {};
      } else if (n == 1) {
        look.bold = true;
      } else if (n == 4) {
        look.underline = true;
      } else if (n == 5) {
        look.blink = true;
      } else if (n == 7) {
        look.reverse = true;
      } else if (n == 22) {
        look.bold = false;
      } else if (n == 24) {
        look.underline = false;
      } else if (n == 25) {
        look.blink = false;
      } else if (n == 27) {
        look.reverse = false;
      } else if (n >= 30 && n <= 37) {
        look.foreground = "a" + std::to_string(n - 30);
      } else if (n == 39) {
        look.foreground = "";
      } else if (n >= 40 && n <= 47) {
        look.background = "a" + std::to_string(n - 40);
      } else if (n == 49) {
        look.background = "";
      } else if (n >= 90 && n <= 97) {
        look.foreground = "a" + std::to_string(n - 90 + 8);
      } else if (n >= 100 && n <= 107) {
        look.background = "a" + std::to_string(n - 100 + 8);
      } else {
        ADD_FAILURE() << "unexpected SGR " << n << " in " << params;
      }
    }
  }

  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        if (bytes[i + 1] == '(') {
          ASSERT_LT(i + 2, bytes.size());
          lineSet = bytes[i + 2] == '0';
          i += 3;
          continue;
        }
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI expected";
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        const std::string params = bytes.substr(i + 2, end - i - 2);
        switch (bytes[end]) {
          case 'H': {
            const std::vector<int> p = Numbers(params);
            ASSERT_EQ(p.size(), 2u) << params;
            row = p[0] - 1;
            column = p[1] - 1;
            wrapPending = false;
            break;
          }
          case 'C': {
            ASSERT_FALSE(wrapPending) << "a move forward from the last column";
            const int n = params.empty() ? 1 : std::stoi(params);
            ASSERT_LT(column + n, kWidth) << "a move forward stops at the margin";
            column += n;
            break;
          }
          case 'm': Sgr(params); break;
          case 'h':
          case 'l':
            if (params == "?25") cursorVisible = bytes[end] == 'h';
            break;
          case 'q': break;
          case 'r':
            ASSERT_EQ(params, "1;" + std::to_string(kHeight)) << "a scroll region but the whole";
            row = column = 0;
            wrapPending = false;
            regionWhole = true;
            break;
          default: ADD_FAILURE() << "unexpected sequence " << params << bytes[end];
        }
        i = end + 1;
        continue;
      }
      const auto lead = static_cast<unsigned char>(bytes[i]);
      if (lead == '\r') {
        column = 0;
        wrapPending = false;
        ++i;
        continue;
      }
      if (lead == '\n') {  // a line feed, without a carriage return as the line discipline sends it
        ASSERT_TRUE(regionWhole) << "a line feed in a scroll region of unknown extent";
        ASSERT_LT(row + 1, kHeight) << "a line feed at the foot would scroll";
        ++row;
        wrapPending = false;
        ++i;
        continue;
      }
      if (lead == 0x0E || lead == 0x0F) {  // SO and SI, tmux's and screen's smacs and rmacs
        lineSet = lead == 0x0E;
        ++i;
        continue;
      }
      ASSERT_GE(lead, 0x20) << "a control character";
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      ASSERT_FALSE(wrapPending) << "a glyph past the last column";
      ASSERT_LT(row, kHeight);
      ASSERT_LT(column, kWidth);
      cells[row][column] = {bytes.substr(i, length), look, lineSet};
      written.emplace_back(row, column);
      ++cellsWritten;
      if (column == kWidth - 1) {
        wrapPending = true;
      } else {
        ++column;
      }
      i += length;
    }
  }
};

using TestTerminal = TestTerminalOf<>;

}  // namespace frontends
