// The end of a game: the statistics window's play-again answer starts a new game or leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "program/game_start.h"
#include "screen_check.h"

namespace doralu {
namespace {

using testing::expectText;
using testing::TempDir;

// Game 2 from 1 point: the first spin that stops on anything but "000" wins.
const std::string kOnePointGameTwo = testing::SetupFileText{.game = "Two", .points = "1"}.Bytes();

TEST(GameEndTest, PlayAgainAnswerStartsANewGameOrLeaves) {
  struct Case {
    const char* answer;
    bool newGame;
  };
  const Case cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"N", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TempDir dir;
    dir.Write("ZEL.DAT", kOnePointGameTwo);
    // Esc cuts the winner display short; the answer goes to the play-again prompt.
    const auto result = testing::RunGameIn(dir, {"Space", "Esc", c.answer, "screen"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    if (c.newGame) {
      ASSERT_EQ(result.screens.size(), 1u) << result.err;
      expectText(result.screens[0], 24, 18, kFirstScreenNotice, 0x0F);
      expectText(result.screens[0], 1, 2, "F2=Setup", 0x7F);
      expectText(result.screens[0], 6, 2, "       1", 0x70);  // the starting score again
    } else {
      EXPECT_TRUE(result.screens.empty());
      EXPECT_NE(result.err.find("ended: program"), std::string::npos) << result.err;
    }
  }
}

}  // namespace
}  // namespace doralu
