/*
 * Compares emulated screens with expected cells and reduces screens and `tones` output to values a
 * test can compare itself. ExpectText goes through ExpectCell for each character, so a mismatch is
 * reported with its own position and the remaining cells are still checked. RowText and
 * CountClicks only extract and report nothing. TempDir owns its directory from construction to
 * destruction, so it must outlive whatever uses the files in it.
 */
#pragma once
// Cell-by-cell checks of the emulated screen (rows and columns 1-based), and a fresh temporary
// directory for the setup file of one scenario.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "pc/host.h"

namespace doralu::testing {

// Row and column must lie on the screen, counted from 1, as they index the cells directly.
inline void ExpectCell(const pc::TextScreen& screen, int row, int column, int ch, int attr) {
  const pc::Cell& cell = screen.cells[row - 1][column - 1];
  EXPECT_EQ(cell.ch, ch) << "character at " << row << "," << column;
  EXPECT_EQ(cell.attr, attr) << "attribute at " << row << "," << column;
}

inline void ExpectText(const pc::TextScreen& screen, int row, int column, std::string_view text,
                       int attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast keeps characters above 127 positive where char is signed.
    ExpectCell(screen, row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  }
}

inline std::string RowText(const pc::TextScreen& screen, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c)
    text += static_cast<char>(screen.cells[row - 1][c - 1].ch);
  return text;
}

// Reel clicks (5000 Hz as the timer's divisor gives it) among the lines of `tones` output.
inline int CountClicks(std::string_view out) {
  int clicks = 0;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string_view::npos) end = out.size();
    const std::string line(out.substr(start, end - start));
    int frequency = 0;
    double ticks = 0;
    char rest = 0;
    // Exactly two conversions means a line of two numbers; any character after them is read into
    // `rest` and makes it three.
    if (std::sscanf(line.c_str(), "%d %lf%c", &frequency, &ticks, &rest) == 2 && frequency > 4900 &&
        frequency < 5100) {
      ++clicks;
    }
    start = end + 1;
  }
  return clicks;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "doralu_core_XXXXXX").string();
    // mkdtemp fills in the pattern in place; on failure the path stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the directory while the other still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
  }

 private:
  std::string path_;
};

// ZEL.DAT as written with the colour defaults.
inline constexpr std::string_view kColorSetupFile =
    "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n\"One\"\r\n"
    "\"50\"\r\n\" 4\",\" 6\",\" 6\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";

}  // namespace doralu::testing
