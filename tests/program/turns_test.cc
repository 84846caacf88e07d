// How the main loop passes the turn, through the headless runner.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "screen_check.h"

namespace doralu {
namespace {

using testing::CountClicks;
using testing::expectCell;
using testing::expectText;
using testing::TempDir;

// ZEL.DAT for a colour display with the given players value, count and computer answer.
std::string SetupFile(const std::string& players, int count, const std::string& computer) {
  return testing::SetupFileText{.players = players, .playerCount = count, .computer = computer}
      .Bytes();
}

frontends::HeadlessResult RunWith(const TempDir& dir, const std::string& setupFile,
                                  std::vector<std::string> actions) {
  dir.Write("ZEL.DAT", setupFile);
  return testing::RunGameIn(dir, actions);
}

// Player k's box spans rows 3k + 2 .. 3k + 4: double line in 0x74 for the current player.
void ExpectCurrentPlayer(const pc::TextScreen& s, int players, int current) {
  for (int k = 1; k <= players; ++k) {
    SCOPED_TRACE(::testing::Message() << "box " << k);
    if (k == current) {
      expectCell(s, 3 * k + 2, 1, 201, 0x74);
    } else {
      expectCell(s, 3 * k + 2, 1, 218, 0x70);
    }
  }
}

TEST(TurnsTest, TheTurnPassesInOrderAndWraps) {
  struct Case {
    const char* players;
    int count, spins, current;
  };
  const Case cases[] = {
      {"Three", 3, 1, 2}, {"Three", 3, 2, 3}, {"Three", 3, 3, 1},
      {"Six", 6, 5, 6},   {"Six", 6, 6, 1},   {"One", 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " players, " << c.spins << " spins");
    TempDir dir;
    std::vector<std::string> actions(static_cast<std::size_t>(c.spins), "Space");
    actions.push_back("screen");
    const auto result = RunWith(dir, SetupFile(c.players, c.count, ""), actions);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(result.screens.size(), 1u);
    ExpectCurrentPlayer(result.screens[0], c.count, c.current);
  }
}

TEST(TurnsTest, TheComputerSpinsWithoutAKey) {
  TempDir dir;
  // One key: the person's spin, then the computer's, then the person's turn again.
  const auto result = RunWith(dir, SetupFile("Com", 2, "Y"), {"tones", "Space", "tones", "screen"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_GE(CountClicks(result.out), 2 * 90 * 3) << "two spins";
  const pc::TextScreen& s = result.screens[0];
  ExpectCurrentPlayer(s, 2, 1);
  expectText(s, 11, 2, std::string(8, ' '), 0x70);  // "C's turn" is gone again
}

TEST(TurnsTest, CsTurnShowsWhileTheComputerPlays) {
  TempDir dir;
  // Two seconds into the person's pause and the computer's 18 ticks, long before its spin ends.
  const auto result = RunWith(dir, SetupFile("Com", 2, "Y"), {"Space", "wait:4", "screen"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 1u);
  expectText(result.screens[0], 11, 2, "C's turn", 0x70);
}

}  // namespace
}  // namespace doralu
