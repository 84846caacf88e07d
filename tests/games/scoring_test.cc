// Scoring of a spin from the payline cells, the two Num games, starting scores and the score
// shown in the player's box.
#include <string>

#include "games/scoring.h"
#include "support/game_rig.h"

namespace doralu::testing {
namespace {

TEST(ScoreSpin, GameOnePaysByTheTradeChecksTable) {
  struct Case {
    const char* payline;
    int payout;
  };
  // The middle digit decides a pair: "771" and "177" pay 1, but "717" pays nothing because its
  // equal digits are apart. "000" and "333" have no price of their own as triples and pay 1 like a
  // pair.
  const Case cases[] = {
      {"777", 25}, {"999", 20}, {"888", 16}, {"444", 12}, {"555", 10}, {"666", 8},
      {"222", 4},  {"111", 2},  {"000", 1},  {"333", 1},  {"771", 1},  {"177", 1},
      {"122", 1},  {"717", 0},  {"123", 0},  {"709", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payline);
    GameRig rig;
    rig.game.CurrentSetup[kPointsSetup] = "1000";
    // From 10 every total lies between 10 and 35, so it has two digits and the redrawn score is
    // always padded with six blanks.
    rig.game.PlayerScores[1] = 10;
    rig.lib.PrintAt("  marker", 0, 6, 2, 0x1E);  // shows whether the score is redrawn
    rig.SetPayline(c.payline);
    ScoreSpin(rig.game);
    EXPECT_EQ(rig.game.paylineText, c.payline);
    EXPECT_EQ(rig.game.PlayerScores[1], 10 + c.payout);
    if (c.payout == 0) {
      // A payout of 0 leaves the box untouched, so the marker survives in all eight score columns.
      EXPECT_EQ(rig.TextAt(6, 2, 8), "  marker");
    } else {
      EXPECT_EQ(rig.TextAt(6, 2, 8), "      " + std::to_string(10 + c.payout));
      EXPECT_EQ(rig.CellAt(6, 9).attr, 0x70);
    }
    EXPECT_TRUE(rig.game.winnerDisplayKey.empty());
  }
}

// The points value (50 by default) wins when the score passes it and when it lands on it
// exactly; one short plays on.
TEST(ScoreSpin, GameOneCapsAtThePointsValueAndWins) {
  struct Case {
    double before;
    const char* payline;
    double after;
    bool wins;
  };
  // "999" pays 20: 45 would become 65 and is held at 50, 30 lands on 50 exactly, and 29 stops at
  // 49.
  const Case cases[] = {
      {45, "999", 50, true},
      {30, "999", 50, true},
      {29, "999", 49, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    GameRig rig;
    rig.game.playerCount = 2;
    // Player 2 spins, so a winner number of 2 shows that the current player is credited and not
    // simply the first.
    rig.game.currentPlayer = 2;
    rig.game.PlayerScores[2] = c.before;
    rig.host.deliverOnPoll = true;
    rig.host.Keys({kKeyEsc});  // cuts the winner display short
    rig.SetPayline(c.payline);
    ScoreSpin(rig.game);
    EXPECT_EQ(rig.game.PlayerScores[2], c.after);
    EXPECT_EQ(rig.game.winnerNumber, c.wins ? 2 : 0);
    // The key that ended the winner display is kept here. Without a win it stays empty although
    // Escape was queued.
    EXPECT_EQ(rig.game.winnerDisplayKey, c.wins ? "\x1B" : "");
  }
}

TEST(ScoreSpin, GameTwoSubtractsTheDigitsAndWinsAtZero) {
  struct Case {
    double before;
    const char* payline;
    double after;
    bool wins;
  };
  // The sum of the digits comes off the score: 50 - 27 = 23 and 50 - 6 = 44. "776" takes 20 to
  // exactly 0, while 10 - 27 would be negative and is held at 0; both win.
  const Case cases[] = {
      {50, "999", 23, false},
      {50, "105", 44, false},
      {20, "776", 0, true},
      {10, "999", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payline);
    // A monochrome adapter keeps the rule of three equal colours out of play, so only the digits
    // decide.
    GameRig rig(pc::Adapter::Mda);
    rig.game.CurrentSetup[kGameSetup] = "Two";
    rig.game.PlayerScores[1] = c.before;
    rig.host.deliverOnPoll = true;
    rig.host.Keys({kKeyEsc});
    rig.SetPayline(c.payline);
    ScoreSpin(rig.game);
    EXPECT_EQ(rig.game.PlayerScores[1], c.after);
    EXPECT_EQ(rig.game.winnerDisplayKey == "\x1B", c.wins);
    if (!c.wins) {
      // The cast drops the decimals that to_string would write for a double, giving "23" and not
      // "23.000000".
      EXPECT_EQ(rig.TextAt(6, 2, 8), "      " + std::to_string(int(c.after)));
    }
  }
}

TEST(ScoreSpin, GameTwoThreeEqualColoursResetOnlyOnColourDisplays) {
  struct Case {
    pc::Adapter adapter;
    bool reset;
  };
  // VgaMono counts as monochrome here although it is a VGA, so equal colours do not reset its
  // score.
  for (const Case& c : {Case{pc::Adapter::Vga, true}, Case{pc::Adapter::Cga, true},
                        Case{pc::Adapter::Mda, false}, Case{pc::Adapter::VgaMono, false}}) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    GameRig rig(c.adapter);
    rig.game.CurrentSetup[kGameSetup] = "Two";
    rig.game.PlayerScores[1] = 20;
    // The reels are numbered from 1, so entry 0 is only a filler.
    rig.game.reelColor = {0, 9, 9, 9};
    rig.host.deliverOnPoll = true;
    rig.host.Keys({kKeyEsc});
    rig.SetPayline("776");  // would reach zero
    ScoreSpin(rig.game);
    // The reset goes back to the default points value of 50 and replaces the subtraction; on a
    // monochrome display 20 - 20 reaches 0 and wins.
    EXPECT_EQ(rig.game.PlayerScores[1], c.reset ? 50 : 0);
    EXPECT_EQ(rig.game.winnerDisplayKey.empty(), c.reset);
  }
}

TEST(ScoreSpin, GameTwoUnequalColoursSubtract) {
  GameRig rig(pc::Adapter::Vga);
  rig.game.CurrentSetup[kGameSetup] = "Two";
  rig.game.PlayerScores[1] = 40;
  // Two equal colours out of three are not enough for a reset, so the digits are subtracted: 40 -
  // 9 = 31.
  rig.game.reelColor = {0, 9, 9, 8};
  rig.SetPayline("333");
  ScoreSpin(rig.game);
  EXPECT_EQ(rig.game.PlayerScores[1], 31);
}

TEST(ScoreSpin, OtherReelSetsScoreNothing) {
  for (const char* reels : {"Zel", "Alpha", "Ascii"}) {
    SCOPED_TRACE(reels);
    GameRig rig;
    rig.game.CurrentSetup[kReelsSetup] = reels;
    rig.game.PlayerScores[1] = 45;
    // With the Num reels "777" would add 25 to 45 and win at 50, so scoring by mistake would fail
    // both checks below.
    rig.SetPayline("777");
    ScoreSpin(rig.game);
    EXPECT_EQ(rig.game.PlayerScores[1], 45);
    EXPECT_TRUE(rig.game.winnerDisplayKey.empty());
  }
}

TEST(InitScores, StartsEveryPlayerAndShowsTheScoreRightAligned) {
  struct Case {
    const char* game;
    const char* points;
    const char* shown;  // columns 2..9 of each box's middle row
  };
  // Game One counts up from 0 whatever the points value is; Game Two counts down and starts from
  // it.
  const Case cases[] = {
      {"One", "50", "       0"},
      {"Two", "500", "     500"},
      {"Two", "50000", "   50000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    GameRig rig;
    rig.game.CurrentSetup[kGameSetup] = c.game;
    rig.game.CurrentSetup[kPointsSetup] = c.points;
    rig.game.playerCount = 3;
    // Starting at player 3 shows that InitScores hands the turn back to player 1.
    rig.game.currentPlayer = 3;
    InitScores(rig.game);
    EXPECT_EQ(rig.game.currentPlayer, 1);
    for (int p = 1; p <= 3; ++p) {
      // The game name is compared as a std::string because comparing two char pointers would
      // compare addresses, not text.
      EXPECT_EQ(rig.game.PlayerScores[p],
                NumberValue(c.game == std::string("Two") ? c.points : "0"));
      EXPECT_EQ(rig.TextAt(3 * p + 3, 2, 8), c.shown) << "player " << p;
      expectCell(rig.Screen(), 3 * p + 3, 9, '0', 0x70);
    }
    // Row 15 is the middle row of box 4 (3 * 4 + 3), which must stay blank with three players.
    EXPECT_EQ(rig.TextAt(15, 2, 8), "        ");  // no fourth player
  }
}

}  // namespace
}  // namespace doralu::testing
