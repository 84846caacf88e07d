// The statistics window: money figures of Game 1, averages of Game 2, the game time, the F1
// look-in and the play-again prompt.
#include <string>

#include "games/statistics.h"
#include "support/game_rig.h"

namespace doralu::testing {
namespace {

struct Player {
  float spins;
  double score;
};

// Players are counted from 1, so the first entry goes to slot 1 and slot 0 is left alone. The list
// {{10, 30}, {10, 0}} gives a player count of 2, SpinCounts[2] = 10 and PlayerScores[2] = 0.
void SetPlayers(Game& game, std::initializer_list<Player> players) {
  game.playerCount = static_cast<int16_t>(players.size());
  int p = 1;
  for (const Player& player : players) {
    game.SpinCounts[p] = player.spins;
    game.PlayerScores[p] = player.score;
    ++p;
  }
}

// F1 look-in: the window closes on Escape.
void LookIn(GameRig& rig) {
  // A value of 1 selects the look-in that returns to the game; 0 selects the end of the game with
  // its play-again prompt.
  rig.game.statsByKey = 1;
  // Starting the game at the current clock time makes the window show 00:00:00.
  rig.game.gameStartTime = rig.lib.ParseClock(rig.lib.TimeText());
  // The key has to be queued before the call, because ShowStatistics returns only once the window
  // has been closed.
  rig.host.Keys({kKeyEsc});
  ShowStatistics(rig.game);
}

// A spin costs $0.05 and a point is worth the same. 20 spins make an action of $1.00, and 3 points
// bring back $0.15, hence -$0.85. In the second case player 1 is $1.00 ahead, but player 2, the
// last one, is behind, so the heading reads "In the Hole".
TEST(ShowStatistics, GameOneShowsMoneyInTheFittingPicture) {
  struct Row {
    int player;
    int spinsColumn;
    const char* spins;
    int actionColumn;
    const char* action;
    int netColumn;
    const char* net;
  };
  struct Case {
    const char* name;
    std::initializer_list<Player> players;
    const char* label;
    std::initializer_list<Row> rows;
  };
  const Case cases[] = {
      {"one player in the hole",
       {{20, 3}},
       "In the Hole",
       {{1, 30, " 20", 40, " $1.00", 51, "      -$0.85"}}},
      {"the last player decides the label",
       {{10, 30}, {10, 0}},
       "In the Hole",
       {{1, 30, " 10", 41, "$0.50", 56, " $1.00"},
        {2, 30, " 10", 41, "$0.50", 51, "      -$0.50"}}},
      {"the action picture follows the action",
       {{200, 250}},
       " Total Wins",
       {{1, 29, " 200", 40, " $10.00", 56, " $2.50"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig rig;
    SetPlayers(rig.game, c.players);
    LookIn(rig);
    const int n = rig.game.playerCount;
    EXPECT_EQ(rig.TextAt(2, 30, 25), "Stats - Num Reel Game One");
    EXPECT_EQ(rig.CellAt(2, 30).attr, 0x7F);
    EXPECT_EQ(rig.TextAt(4, 17, 48),
              std::string("Player      Spins       Action       ") + c.label);
    expectCell(rig.Screen(), 3, 12, 0xDA, 0x4F);
    // The frame grows by a row for each player: its bottom corner is in row 8 for one player and
    // row 9 for two.
    expectCell(rig.Screen(), n + 7, 69, 0xD9, 0x4F);
    // The shadow lies to the right of the frame and below it. Passing the cell's own character
    // back as the expected one leaves just the attribute to be checked.
    expectCell(rig.Screen(), 4, 70, rig.CellAt(4, 70).ch, 0x08);
    expectCell(rig.Screen(), n + 8, 71, rig.CellAt(n + 8, 71).ch, 0x08);
    expectCell(rig.Screen(), n + 8, 13, rig.CellAt(n + 8, 13).ch, 0x08);
    for (const Row& row : c.rows) {
      // The table rows begin at 6 for player 1, below the title and the column headings.
      const int r = row.player + 5;
      expectCell(rig.Screen(), r, 19, '0' + row.player, 0x4F);
      const std::string spins = row.spins;
      EXPECT_EQ(rig.TextAt(r, row.spinsColumn, static_cast<int>(spins.size())), spins);
      EXPECT_EQ(rig.TextAt(r, row.actionColumn, static_cast<int>(std::string(row.action).size())),
                row.action);
      EXPECT_EQ(rig.TextAt(r, row.netColumn, static_cast<int>(std::string(row.net).size())),
                row.net);
      EXPECT_EQ(rig.CellAt(r, row.netColumn + 5).attr, 0x4F);
    }
  }
}

// The average is the points taken so far, 50 minus the score, divided by the spins: (50 - 37) / 3
// = 4.333333, and (50 - 47) / 4 = 0.75 becomes "less than 1". A player with no spins would give 0
// / 0 and must show 0 instead.
TEST(ShowStatistics, GameTwoShowsTheAveragePointsPerSpin) {
  GameRig rig;
  rig.game.CurrentSetup[kGameSetup] = "Two";
  SetPlayers(rig.game, {{4, 47}, {3, 50}, {5, 0}, {3, 37}, {0, 50}});
  LookIn(rig);
  EXPECT_EQ(rig.TextAt(2, 28, 25), "Stats - Num Reel Game Two");
  EXPECT_EQ(rig.TextAt(4, 21, 39), "Player      Spins      Avg./points/spin");
  expectCell(rig.Screen(), 3, 18, 0xDA, 0x4F);
  expectCell(rig.Screen(), 12, 62, 0xD9, 0x4F);
  struct Row {
    int column;
    const char* average;
  };
  const Row rows[] = {
      {47, "less than 1"},  // 3 taken in 4 spins
      {51, " 0"},           // just put back to the points
      {51, " 10"},          // the winner: points / spins
      {48, " 4.333333"},    // 13 in 3
      {51, " 0"},           // no spin yet
  };
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE(p);
    const std::string average = rows[p - 1].average;
    EXPECT_EQ(rig.TextAt(p + 5, rows[p - 1].column, static_cast<int>(average.size())), average);
    expectCell(rig.Screen(), p + 5, 23, '0' + p, 0x4F);
  }
}

TEST(ShowStatistics, OtherReelSetsShowOnlyTheGameTime) {
  GameRig rig;
  rig.game.CurrentSetup[kReelsSetup] = "Alpha";
  SetPlayers(rig.game, {{3, 0}, {2, 0}});
  LookIn(rig);
  // Neither table may appear: the Game One frame would start at column 12 and the Game Two frame
  // at column 18.
  EXPECT_NE(rig.CellAt(3, 12).ch, 0xDA);
  EXPECT_NE(rig.CellAt(3, 18).ch, 0xDA);
  EXPECT_NE(rig.TextAt(2, 28, 5), "Stats");
  // Even without a table the rows shift with the player count n: frame at n + 10, Escape prompt at
  // n + 11, game time at n + 14. Here n is 2.
  expectCell(rig.Screen(), 12, 18, 0xDA, 0x4F);
  EXPECT_EQ(rig.TextAt(16, 18, 45), "Game time 00:00:00 hours, minutes and seconds");
  EXPECT_EQ(rig.TextAt(13, 23, 35), "Press ESCape key to return to game.");
}

// The second game starts at 23:59:50 and is looked at 30.5 seconds later, when the clock reads
// 00:00:20. The plain difference is -86370 seconds; adding a day of 86400 gives the 30 shown, with
// the fraction dropped.
TEST(ShowStatistics, GameTimeCountsFromTheStartEvenPastMidnight) {
  struct Case {
    uint32_t start;
    uint64_t playedMs;
    const char* shown;
  };
  const Case cases[] = {{12 * 3600, 65'000, "00:01:05"},
                        {24 * 3600 - 10, 30'500, "00:00:30"},
                        {23 * 3600, 7'205'000, "02:00:05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    GameRig rig(pc::Adapter::Vga, c.start);
    SetPlayers(rig.game, {{1, 0}});
    // The start has to be read before time is spent, or the window would show no time played.
    rig.game.gameStartTime = rig.lib.ParseClock(rig.lib.TimeText());
    // Spend takes microseconds, so the milliseconds of the case are multiplied by 1000.
    rig.machine.Spend(c.playedMs * 1000);
    rig.game.statsByKey = 1;
    rig.host.Keys({kKeyEsc});
    ShowStatistics(rig.game);
    EXPECT_EQ(rig.TextAt(15, 18, 45),
              std::string("Game time ") + c.shown + " hours, minutes and seconds");
    EXPECT_EQ(rig.CellAt(15, 18).attr, 0x7F);
  }
}

TEST(ShowStatistics, LookInIgnoresKeysOtherThanEscape) {
  GameRig rig;
  SetPlayers(rig.game, {{1, 0}});
  rig.game.statsByKey = 1;
  rig.host.Keys({kKeySpace, kKeyEnter, FunctionKeyWord(1), kKeyEsc});
  ShowStatistics(rig.game);
  // An empty script proves that the first three keys were read and left the window open for
  // Escape.
  EXPECT_TRUE(rig.host.ScriptDone());
  EXPECT_EQ(rig.TextAt(12, 23, 35), "Press ESCape key to return to game.");
}

TEST(ShowStatistics, GameEndMarksTheWinnerAndAsksToPlayAgain) {
  struct Case {
    const char* name;
    std::initializer_list<uint16_t> keys;
    const char* answer;
  };
  const Case cases[] = {
      {"yes", {PrintableKeyWord('y')}, "Y"},
      {"no", {PrintableKeyWord('n')}, "N"},
      {"Escape asks again, Enter takes the yes", {kKeyEsc, kKeyEnter}, "Y"},
      {"Tab and F1 ask again", {kKeyTab, FunctionKeyWord(1), PrintableKeyWord('n')}, "N"},
  };
  for (const char* which : {"One", "Two"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(which) + ": " + c.name);
      GameRig rig;
      rig.game.CurrentSetup[kGameSetup] = which;
      SetPlayers(rig.game, {{5, 50}, {5, 20}, {4, 10}});
      // Player 1 has the 50 points, but the mark must follow winnerNumber and not the score.
      rig.game.winnerNumber = 2;
      rig.game.statsByKey = 0;
      rig.host.Keys(c.keys);
      ShowStatistics(rig.game);
      EXPECT_EQ(rig.game.playAgainAnswer, c.answer);
      EXPECT_TRUE(rig.host.ScriptDone());
      EXPECT_EQ(rig.TextAt(14, 20, 39), "Would you like to play again? (yes/no) ");
      // The check mark stands in row 2 + 5 = 7, two columns left of the player's digit, which is
      // in column 19 for Game One and 23 for Game Two. Player 1's row must not carry one.
      expectCell(rig.Screen(), 7, std::string(which) == "One" ? 17 : 21, 0xFB, 0x4F);
      EXPECT_NE(rig.CellAt(6, std::string(which) == "One" ? 17 : 21).ch, 0xFB);
    }
  }
}

}  // namespace
}  // namespace doralu::testing
