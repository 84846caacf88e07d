// --lines end to end: through a pipe (keys as bytes, the end of the input ends the game) and in
// a real terminal (tmux, with every byte the game writes to the pane recorded): plain lines of
// words, no escape sequences, no line drawing or blocks, the words a sighted player reads.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tmux.h"
#include "tmux_pane.h"

namespace frontends {
namespace {

using doralu::testing::GameBinary;
using doralu::testing::ReadFile;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Every byte plain ASCII text: no escape sequences, no UTF-8 lines or blocks.
::testing::AssertionResult Plain(const std::string& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x7F || (b < 0x20 && b != '\n' && b != '\r')) {
      return ::testing::AssertionFailure() << "byte " << int(b) << " in\n" << bytes;
    }
  }
  return ::testing::AssertionSuccess();
}

// The lines in this order, others between them allowed; prefix: lines that start so.
::testing::AssertionResult InOrder(const std::vector<std::string>& lines,
                                   const std::vector<std::string>& want, bool prefix = false) {
  auto at = lines.begin();
  for (const std::string& w : want) {
    at = std::find_if(at, lines.end(),
                      [&](const std::string& l) { return prefix ? l.rfind(w, 0) == 0 : l == w; });
    if (at == lines.end()) {
      std::string all;
      for (const std::string& l : lines) all += l + "\n";
      return ::testing::AssertionFailure() << "no \"" << w << "\" (in order) in\n" << all;
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

using Lines = TmuxPane;

TEST_F(Lines, ThroughAPipeWithoutATerminal) {
  // F2 (as xterm sends it), P, Down: the Players pull-down with Two highlighted; then the end.
  const std::string input = (dir_.path() / "keys").string();
  std::ofstream(input, std::ios::binary) << " \x1bOQP\x1b[B";
  for (const char* term : {"env -u TERM", "env TERM=dumb"}) {
    const std::string out = (dir_.path() / "out").string();
    const int status = std::system((std::string(term) + " " + GameBinary() + " --lines --dir " +
                                    dir_.path().string() + " <" + input + " >" + out + " 2>&1")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << term;
    const std::string bytes = ReadFile(out);
    EXPECT_TRUE(Plain(bytes));
    const std::vector<std::string> lines = LinesOf(bytes);
    EXPECT_TRUE(InOrder(lines, {"F2=Setup", "Strike any key to spin", "Player", "> Player 1: 0",
                                "Payline: 0 0 0", "Three 7 's 25 Trade Three 5 's 10 Trade",
                                "Sound Bells Title Trim Reels Reference Save Players Help",
                                "Sound Bells Title Trim Reels Reference Save > Players Help",
                                "> One", "Two", "One", "> Two"}));
    // The cabinet's words come once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Strike any key to spin"), 1);
    // A spin prints its payline (a busy machine may add one while the reels slow down).
    EXPECT_GE(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Payline: ", 0) == 0; }),
              2);
  }
}

// The computer's turn needs no key: its box, "C's turn" and both spins' paylines are read out
// while the game waits on the clock.
TEST_F(Lines, TheComputersTurnIsReadOutWithoutAKey) {
  UseSetupFile({.players = "Com", .playerCount = 2, .computer = "Y"});
  const std::string out = (dir_.path() / "out").string();
  const int status = std::system(
      ("printf ' ' | " + GameBinary() + " --lines --dir " + dir_.path().string() + " >" + out)
          .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> lines = LinesOf(ReadFile(out));
  // (Scores as the random stops give them.)
  EXPECT_TRUE(InOrder(lines,
                      {"> Player 1: ", "Player 2: ", "Payline: ", "Payline: ", "Player 1: ",
                       "> Player 2: ", "C's turn", "Payline: ", "> Player 1: "},
                      true));
}

// A win prints the winner's line, never the rings of random characters around it, then the
// statistics and the play-again prompt, where the end of the input ends the game.
TEST_F(Lines, AWinIsTheWinnersLine) {
  UseSetupFile({.game = "Two", .points = "1"});  // any spin that scores wins
  const std::string out = (dir_.path() / "out").string();
  const int status = std::system(
      ("printf ' ' | " + GameBinary() + " --lines --dir " + dir_.path().string() + " >" + out)
          .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string bytes = ReadFile(out);
  EXPECT_TRUE(Plain(bytes));
  const std::vector<std::string> lines = LinesOf(bytes);
  EXPECT_TRUE(InOrder(lines, {"Player 1 won", "Stats - Num Reel Game Two",
                              "Would you like to play again? (yes/no) Y"}));
  // Right after the spin's score and payline the winner, none of the rings' characters.
  const auto won = std::find(lines.begin(), lines.end(), "Player 1 won");
  ASSERT_NE(won, lines.begin());
  EXPECT_EQ((won - 1)->rfind("Payline: ", 0), 0u) << bytes;
}

TEST_F(Lines, AnEmptyInputEndsAtTheFirstScreen) {
  const std::string out = (dir_.path() / "out").string();
  const int status = std::system(
      (GameBinary() + " --lines --dir " + dir_.path().string() + " </dev/null >" + out).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> lines = LinesOf(ReadFile(out));
  EXPECT_TRUE(InOrder(lines, {"F2=Setup", "> Player 1: 0"}));
}

TEST_F(Lines, InATerminalWithKeysAndTheReelDelayField) {
  Start({.options = "--lines", .env = "TERM=dumb", .held = true});
  const std::string record = (dir_.path() / "pane").string();
  Tmux("pipe-pane -o -t game 'cat >>" + record + "'");
  Go();
  // Until the game has written the line `text` `times` times.
  auto printed = [&](const std::string& text, long times = 1) {
    return WaitFor([&] {
      const std::vector<std::string> lines = LinesOf(ReadFile(record));
      return std::count(lines.begin(), lines.end(), text) >= times;
    });
  };
  const std::string bar = "Sound Bells Title Trim Reels Reference Save Players Help";
  ASSERT_TRUE(WaitForText("Strike any key to spin")) << Screen();
  Keys("F2");
  ASSERT_TRUE(printed(bar)) << Screen();
  Keys("R");
  ASSERT_TRUE(printed("Delay")) << Screen();
  Keys("Up");
  Keys("Enter");
  ASSERT_TRUE(printed("Enter reel delay value: 0")) << Screen();
  Keys("7");
  ASSERT_TRUE(printed("Enter reel delay value: 7")) << Screen();
  // Each Esc waits for the last one's effect (Esc after Esc would read as Alt-Esc).
  Keys("Escape");
  ASSERT_TRUE(printed(bar, 2)) << Screen();  // the entry and the pull-down close
  Keys("Escape");
  ASSERT_TRUE(printed("> Player 1: 0", 2)) << Screen();  // back at the cabinet
  ASSERT_TRUE(WaitForStill());  // redrawn: a key before the key wait is type-ahead
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
  const std::string bytes = ReadFile(record);
  EXPECT_TRUE(Plain(bytes));
  EXPECT_TRUE(
      InOrder(LinesOf(bytes),
              {"> Player 1: 0", "Sound Bells Title Trim > Reels Reference Save Players Help",
               "Enter reel delay value: 0", "Enter reel delay value: 7", bar, "> Player 1: 0"}));
}

// Keys struck in a terminal reach the PC as they come, as on the PC: those typed right after the
// spin key are lost to the spin, and start no more spins (as they would if each waited for a read).
TEST_F(Lines, KeysTypedDuringASpinAreLostAsOnThePc) {
  Start({.options = "--lines", .env = "TERM=dumb", .held = true});
  const std::string record = (dir_.path() / "pane").string();
  Tmux("pipe-pane -o -t game 'cat >>" + record + "'");
  Go();
  auto printed = [&](const std::string& prefix, long times) {
    return WaitFor([&] {
      const std::vector<std::string> lines = LinesOf(ReadFile(record));
      return std::count_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) >= times;
    });
  };
  ASSERT_TRUE(printed("Strike any key to spin", 1)) << Screen();
  Keys("Space x y z");  // in one write: the spin key and three more behind it
  ASSERT_TRUE(printed("Payline: ", 2)) << Screen();
  ASSERT_TRUE(WaitForStill());
  Keys("F1");
  ASSERT_TRUE(printed("Press ESCape key to return to game.", 1)) << Screen();
  // Player 1, one spin.
  EXPECT_TRUE(InOrder(LinesOf(ReadFile(record)), {"Player Spins Action ", "1 1 "}, true))
      << ReadFile(record);
}

}  // namespace
}  // namespace frontends
