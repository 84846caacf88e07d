// --screen-reader in a real terminal: tmux reports where the pane's cursor stands and whether it
// shows, after keys and mouse reports, with one and several players and against the computer.
// Places are tmux's, 0-based: column, row.

#include <filesystem>
#include <string>

#include "tmux_pane.h"

namespace frontends {
namespace {

using ScreenReader = TmuxPane;

TEST_F(ScreenReader, TheCursorFollowsTheFocusByKeys) {
  Start({.options = "--screen-reader"});
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  EXPECT_TRUE(CursorComesTo(8, 5));  // player 1's score
  Keys("Space");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("F2=Setup") == std::string::npos; }));
  EXPECT_TRUE(CursorComesTo(8, 5));  // while the reels turn too
  ASSERT_TRUE(WaitForStill());
  EXPECT_TRUE(CursorComesTo(8, 5));  // after the spin, on the new score

  Keys("F2");
  ASSERT_TRUE(WaitForText("Sound  Bells")) << Screen();
  EXPECT_TRUE(CursorComesTo(6, 3));  // the bar, no title chosen yet
  Keys("P");
  ASSERT_TRUE(WaitForText("Three")) << Screen();
  EXPECT_TRUE(CursorComesTo(59, 5));  // "One", highlighted
  Keys("Down");
  EXPECT_TRUE(CursorComesTo(59, 6));  // "Two"
  Keys("Enter");  // two players: the pull-down closes, the bar is the focus again
  EXPECT_TRUE(CursorComesTo(6, 3));
  Keys("Left");  // from the first menu round to the last, Help
  ASSERT_TRUE(WaitForText("ESCape")) << Screen();
  EXPECT_TRUE(CursorComesTo(68, 5));  // its first choice
  Keys("Escape");
  EXPECT_TRUE(CursorComesTo(6, 3));
  Keys("R");
  ASSERT_TRUE(WaitForText("Delay")) << Screen();
  Keys("Up");
  Keys("Enter");
  ASSERT_TRUE(WaitForText("Enter reel delay value:")) << Screen();
  EXPECT_TRUE(CursorComesTo(67, 13));  // the field, where the program's own cursor is
  Keys("1");
  EXPECT_TRUE(CursorComesTo(68, 13));  // at its editing position
  Keys("Escape");                      // (waiting, so that Esc and H are not read as Alt-H)
  ASSERT_TRUE(WaitFor([&] { return Screen().find("reel delay") == std::string::npos; }));
  Keys("H");
  ASSERT_TRUE(WaitForText("ESCape")) << Screen();
  Keys("Down");
  Keys("Enter");
  ASSERT_TRUE(WaitForText("Press B, T, I")) << Screen();
  EXPECT_TRUE(CursorComesTo(7, 6));  // the help window's first line
  for (const char* gone : {"Press B, T, I", "ESCape", "Sound  Bells"}) {
    Keys("Escape");
    ASSERT_TRUE(WaitFor([&] { return Screen().find(gone) == std::string::npos; })) << gone;
  }
  // Two players now: after player 1's spin the turn, and the cursor, pass to player 2. (Each
  // key waits for the screen to settle: one typed while the game is busy is type-ahead.)
  EXPECT_TRUE(CursorComesTo(8, 5));
  ASSERT_TRUE(WaitForStill());
  Keys("Space");
  EXPECT_TRUE(CursorComesTo(8, 8));
  ASSERT_TRUE(WaitForStill());
  Keys("F1");  // player 2 has not spun yet: F1 spins
  EXPECT_TRUE(CursorComesTo(8, 5));
  ASSERT_TRUE(WaitForStill());
  Keys("F1");
  ASSERT_TRUE(WaitForText("Stats - ")) << Screen();
  EXPECT_TRUE(CursorComesTo(29, 1));  // the statistics' first line
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Stats - ") == std::string::npos; }));
  ASSERT_TRUE(WaitForStill());
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(ScreenReader, TheCursorFollowsTheMouse) {
  Start({.options = "--screen-reader"});
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  Keys("F2");
  ASSERT_TRUE(WaitForText("Sound  Bells")) << Screen();
  // Press on "Reels" (row 4, column 36), drag down to "Down" (row 7) with the button held.
  Raw("\x1b[<0;36;4M");
  ASSERT_TRUE(WaitForText("Alpha")) << Screen();
  EXPECT_TRUE(CursorComesTo(33, 3));  // on the bar no choice is highlighted: its title
  Raw("\x1b[<32;36;6M");
  EXPECT_TRUE(CursorComesTo(35, 5));  // "Up"
  Raw("\x1b[<32;36;7M");
  EXPECT_TRUE(CursorComesTo(35, 6));  // "Down"
  Raw("\x1b[<0;36;7m");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Alpha") == std::string::npos; })) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Sound  Bells") == std::string::npos; }));
  EXPECT_TRUE(CursorComesTo(8, 5));
  ASSERT_TRUE(WaitForStill());  // the game waits for a key again
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(ScreenReader, TheComputersTurnTakesTheCursorWithoutAKey) {
  UseSetupFile({.players = "Com", .playerCount = 2, .computer = "Y"});
  Start({.options = "--screen-reader"});
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  EXPECT_TRUE(CursorComesTo(8, 5));
  Keys("Space");
  EXPECT_TRUE(CursorComesTo(8, 8));  // the computer's box, while "C's turn" stands
  EXPECT_NE(Screen().find("C's turn"), std::string::npos);
  EXPECT_TRUE(CursorComesTo(8, 5));  // back to the person
  ASSERT_TRUE(WaitForStill());
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

// The Players menu's One asks "Play against me?": the cursor on the answer.
TEST_F(ScreenReader, TheYesNoAnswer) {
  Start({.options = "--screen-reader"});
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  Keys("F2");
  ASSERT_TRUE(WaitForText("Sound  Bells")) << Screen();
  Keys("P");
  ASSERT_TRUE(WaitForText("Three")) << Screen();
  Keys("Enter");
  ASSERT_TRUE(WaitForText("Play against me?")) << Screen();
  EXPECT_TRUE(CursorComesTo(53, 5));
  Keys("N");
  ASSERT_TRUE(WaitFor([&] { return Screen().find("Play against me?") == std::string::npos; }));
  EXPECT_TRUE(CursorComesTo(6, 3));  // the pull-down closed: the bar
}

// A win: the winner display's line, then the play-again prompt's answer.
TEST_F(ScreenReader, TheWinnersLineAndThePlayAgainAnswer) {
  UseSetupFile({.game = "Two", .points = "1"});  // any spin that scores wins
  Start({.options = "--screen-reader"});
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  Keys("Space");
  ASSERT_TRUE(WaitForText(" won ")) << Screen();
  EXPECT_TRUE(CursorComesTo(38, 12));  // "won", framed by the winner's rings
  ASSERT_TRUE(WaitForText("play again?")) << Screen();
  EXPECT_TRUE(CursorComesTo(58, 11));  // the answer, where the PC's own cursor is
  Keys("N");
  EXPECT_EQ(WaitForExit(), 0);
}

// The first start's notice, a window over the screen: the cursor on its first line.
TEST_F(ScreenReader, TheFirstStartsNoticeAtItsFirstLine) {
  std::filesystem::remove(dir_.path() / "ZEL.DAT");
  Start({.options = "--screen-reader"});
  ASSERT_TRUE(WaitForText("ZEL.DAT is a setup file")) << Screen();
  EXPECT_TRUE(CursorComesTo(5, 2));
}

TEST_F(ScreenReader, WithoutTheOptionTheCursorStaysHidden) {
  Start();
  ASSERT_TRUE(WaitForText("F2=Setup")) << Screen();
  EXPECT_TRUE(WaitFor([&] { return Cursor().substr(Cursor().size() - 1) == "0"; })) << Cursor();
  Keys("Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
}  // namespace frontends
