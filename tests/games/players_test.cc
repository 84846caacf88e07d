// The player boxes, the highlight of the current player and the "Play against me?" prompt.
#include <string>

#include "games/players.h"
#include "state/screen.h"
#include "support/game_rig.h"

namespace doralu::testing {
namespace {

// Corners of player p's box: rows 3p + 2 .. 3p + 4, columns 1..10.
void ExpectBox(GameRig& rig, int p, bool highlighted, int attr) {
  SCOPED_TRACE("player " + std::to_string(p));
  // Player 1's box spans rows 5..7 and player 6's rows 20..22, so the boxes stack without a gap.
  const int top = 3 * p + 2, bottom = 3 * p + 4;
  // A highlighted box uses the double-line characters of code page 437 and a plain one the
  // single-line set, so each corner tells both the position and the style.
  expectCell(rig.Screen(), top, 1, highlighted ? 0xC9 : 0xDA, attr);
  expectCell(rig.Screen(), top, 10, highlighted ? 0xBB : 0xBF, attr);
  expectCell(rig.Screen(), bottom, 1, highlighted ? 0xC8 : 0xC0, attr);
  expectCell(rig.Screen(), bottom, 10, highlighted ? 0xBC : 0xD9, attr);
  expectCell(rig.Screen(), top + 1, 1, highlighted ? 0xBA : 0xB3, attr);
}

TEST(DrawPlayerBoxes, HighlightsPlayerOneAndDrawsTheOthersPlain) {
  for (int players : {1, 4, 6}) {
    SCOPED_TRACE(players);
    GameRig rig;
    rig.game.playerCount = static_cast<int16_t>(players);
    DrawPlayerBoxes(rig.game);
    EXPECT_EQ(rig.game.playerCountText, " " + std::to_string(players));
    ExpectBox(rig, 1, true, 0x74);
    for (int p = 2; p <= players; ++p) ExpectBox(rig, p, false, 0x70);
    if (players < 6) {
      // The row where the next player's box would start must hold no plain corner; with four
      // players that is row 17. Six players are left out of this check.
      EXPECT_NE(rig.CellAt(3 * (players + 1) + 2, 1).ch, 0xDA);
    }
  }
}

TEST(MovePlayerHighlight, MovesTheDoubleBoxAndRemovesTheComputersLabel) {
  GameRig rig;
  rig.game.playerCount = 2;
  rig.game.playAgainstComputer = "Y";
  DrawPlayerBoxes(rig.game);
  // Player 1 -> the computer, whose turn then shows its label.
  MovePlayerHighlight(rig.game, kBoxSingle, 0x70);
  // The old player's box is redrawn single before currentPlayer changes and the new one double
  // after it, because the highlight call works on the current player.
  rig.game.currentPlayer = 2;
  MovePlayerHighlight(rig.game, kBoxDouble, 0x74);
  // The test prints the label itself. Row 11 is just below box 2 and would be the top edge of a
  // third box, which two players leave free.
  rig.lib.PrintAt("C's turn", 0, 11, 2, 0x70);
  ExpectBox(rig, 1, false, 0x70);
  ExpectBox(rig, 2, true, 0x74);
  EXPECT_EQ(rig.TextAt(11, 2, 8), "C's turn");
  // The computer -> player 1: the label goes.
  MovePlayerHighlight(rig.game, kBoxSingle, 0x70);
  rig.game.currentPlayer = 1;
  MovePlayerHighlight(rig.game, kBoxDouble, 0x74);
  ExpectBox(rig, 1, true, 0x74);
  ExpectBox(rig, 2, false, 0x70);
  // Columns 2..9 are the eight characters of the label, blanked in the plain colour.
  for (int c = 2; c <= 9; ++c) expectCell(rig.Screen(), 11, c, ' ', 0x70);
}

TEST(AskPlayAgainstComputer, TheAnswerDecidesThePlayers) {
  struct Case {
    const char* name;
    uint16_t key;
    int players;
    const char* setupPlayers;
    bool computer;
  };
  const Case cases[] = {
      {"yes", PrintableKeyWord('y'), 2, "Com", true},
      {"Enter keeps the default yes", kKeyEnter, 2, "Com", true},
      {"no", PrintableKeyWord('n'), 1, "One", false},
      {"Escape", kKeyEsc, 1, "One", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig rig;
    // Starting from "One" makes the change to "Com" visible after a yes.
    rig.game.CurrentSetup[kPlayersSetup] = "One";
    rig.host.Keys({c.key});
    AskPlayAgainstComputer(rig.game);
    EXPECT_EQ(rig.game.playerCount, c.players);
    EXPECT_EQ(rig.game.CurrentSetup[kPlayersSetup], c.setupPlayers);
    EXPECT_EQ(rig.game.playAgainstComputer == "Y", c.computer);
    EXPECT_EQ(rig.TextAt(6, 28, 26), "Play against me? (yes/no) ");
    expectCell(rig.Screen(), 5, 26, 0xDA, 0x4F);
    expectCell(rig.Screen(), 7, 56, 0xD9, 0x4F);
    // The menu line chosen: One while asking and after a no, Two after a yes.
    EXPECT_EQ(rig.CellAt(6, 59).attr, c.computer ? 0x40 : 0x6F);
    if (c.computer) {
      // After a yes the chosen colour 0x6F has moved down from row 6 to row 7.
      EXPECT_EQ(rig.CellAt(7, 65).attr, 0x6F);
    }
  }
}

}  // namespace
}  // namespace doralu::testing
