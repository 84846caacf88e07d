#pragma once
// Whole games through the headless runner: a setup file in a fresh temporary directory, the
// actions, and the screens the `screen` actions caught.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "pc/host.h"

namespace doralu::testing {

struct SetupFile {
  std::string reels = "Num", direction = "Down", players = "One", game = "One", points = "50";
  int playerCount = 1;
  std::string computer;

  // The eleven lines as the game writes them, for a colour display.
  std::string Bytes() const {
    const auto q = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
    return q("Off") + "\r\n" + q("Red") + "\r\n" + q("Gold") + "\r\n" + q("Gold") + "\r\n" +
           q(reels) + "\r\n" + q(direction) + "\r\n" + q(players) + "\r\n" + q(game) + "\r\n" +
           q(points) + "\r\n" + q(" 4") + "," + q(" 6") + "," + q(" 6") + "," +
           q(" " + std::to_string(playerCount)) + "," + q(computer) + "," + q(" 0") + "\r\n" +
           q("Version 1.3") + "\r\n";
  }
};

// Runs the game in a fresh directory holding `setup` as its setup file.
inline frontends::HeadlessResult Play(const SetupFile& setup, std::vector<std::string> actions,
                                      const std::string& adapter = "vga") {
  std::string pattern = (std::filesystem::temp_directory_path() / "doralu_games_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
  std::ofstream(pattern + "/ZEL.DAT", std::ios::binary) << setup.Bytes();
  std::vector<std::string> args = {"--adapter", adapter, "--dir", pattern};
  args.insert(args.end(), actions.begin(), actions.end());
  frontends::HeadlessResult result = frontends::RunHeadless(args);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  return result;
}

inline std::string Text(const pc::TextScreen& screen, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    text += static_cast<char>(screen.cells[row - 1][c - 1].ch);
  }
  return text;
}

inline void ExpectScreenCell(const pc::TextScreen& screen, int row, int column, int ch, int attr) {
  const pc::Cell& cell = screen.cells[row - 1][column - 1];
  EXPECT_EQ(cell.ch, static_cast<uint8_t>(ch))
      << "character at row " << row << ", column " << column;
  EXPECT_EQ(cell.attr, static_cast<uint8_t>(attr))
      << "attribute at row " << row << ", column " << column;
}

}  // namespace doralu::testing
