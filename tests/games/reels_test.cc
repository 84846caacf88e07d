// The spin cycle on the emulated PC: what the reels leave on the screen, their colours, the
// slow-down counts, the tones and the reel delay.
#include <algorithm>
#include <string>

#include "program/reels.h"
#include "support/game_rig.h"

namespace doralu::testing {
namespace {

// The strip cell shown in window row `row` of reel r after a spin: the newest cell is
// reelPos - 1, entering at row 11 ("Down") or 15 ("Up").
int ExpectedCell(const Game& game, int r, int row, bool down) {
  const int age = down ? row - 11 : 15 - row;  // 0 for the newest cell
  int cell = game.reelPos[r] - 1 - age;
  while (cell < 1) cell += kReelCells;
  return game.ReelStrip[r][cell];
}

TEST(SpinReels, LeavesTheStripInTheWindowAndADigitOnThePayline) {
  // A direction from a hand-edited file that is neither turns the reels down.
  for (const char* direction : {"Down", "Up", "Sideways"}) {
    SCOPED_TRACE(direction);
    GameRig rig;
    rig.game.CurrentSetup[kDirectionSetup] = direction;
    for (int spin = 0; spin < 4; ++spin) {
      SpinReels(rig.game);
      for (int r = 1; r <= 3; ++r) {
        const int stops = rig.game.stopCount[r];
        EXPECT_EQ(stops % 3, 0);
        EXPECT_GE(stops, 90);
        EXPECT_LE(stops, 180);
        const int column = 8 + 10 * r;
        const uint8_t payline = rig.CellAt(13, column).ch;
        EXPECT_TRUE(payline >= '0' && payline <= '9') << "reel " << r << " shows " << payline;
        for (int row = 11; row <= 15; ++row) {
          for (int c = column; c < column + 3; ++c) {
            EXPECT_EQ(rig.CellAt(row, c).ch,
                      ExpectedCell(rig.game, r, row, std::string(direction) != "Up"))
                << "reel " << r << " row " << row << " column " << c;
          }
        }
      }
      EXPECT_EQ(rig.game.spinStep, 1);
      EXPECT_EQ(rig.game.slowdownLoops, 0);
      EXPECT_EQ(rig.game.slowdownIncrement, 0);
    }
  }
}

// The colour a reel's payline digit ends in: one step down the cycle 15..5 per digit drawn.
int ColorAfterDigits(int start, int digits) {
  int color = start;
  for (int i = 0; i < digits; ++i) {
    --color;
    if (color == 4) color = 15;
  }
  return color;
}

TEST(SpinReels, ColoursTheDigitsAndStartsAtFifteenAfterAFullTurn) {
  GameRig rig(pc::Adapter::Vga);
  // The first spin of a game brings all three reels to cell 30 together.
  EXPECT_EQ(rig.game.fullTurnFlag, 0);
  SpinReels(rig.game);
  EXPECT_EQ(rig.game.fullTurnFlag, 1);
  for (int r = 1; r <= 3; ++r) {
    const int expected = ColorAfterDigits(14, rig.game.stopCount[r] / 3);
    EXPECT_EQ(rig.game.reelColor[r], expected) << "reel " << r;
    expectCell(rig.Screen(), 13, 8 + 10 * r, rig.CellAt(13, 8 + 10 * r).ch, expected);
  }
  SpinReels(rig.game);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(rig.game.reelColor[r], ColorAfterDigits(15, rig.game.stopCount[r] / 3));
  }
}

TEST(SpinReels, MonochromeDrawsEveryCellBrightWhite) {
  GameRig rig(pc::Adapter::Mda);
  SpinReels(rig.game);
  for (int r = 1; r <= 3; ++r) {
    for (int row = 11; row <= 15; ++row) EXPECT_EQ(rig.CellAt(row, 8 + 10 * r).attr, 0x0F);
  }
}

TEST(SlowDown, CountsGrowOverTheLastSixteenSteps) {
  GameRig rig;
  struct Step {
    int spinStep, loopsCounted;
  };
  // With lastStep 90 the slowed steps are 75..90.
  const Step steps[] = {{74, 0},   {75, 0},   {76, 0},   {77, 38}, {78, 114},
                        {79, 228}, {80, 381}, {81, 573}, {82, 805}};
  for (const Step& step : steps) {
    rig.game.spinStep = static_cast<int16_t>(step.spinStep);
    EXPECT_EQ(rig.game.slowdownLoops, step.loopsCounted) << "step " << step.spinStep;
    SlowDown(rig.game, 90);
  }
}

TEST(SpinReels, ClicksOnlyWhileTheSoundIsExactlyOn) {
  struct Case {
    const char* sound;
    bool tones;
  };
  for (const Case& c :
       {Case{"On", true}, Case{"Off", false}, Case{"on", false}, Case{"On ", false}}) {
    SCOPED_TRACE(c.sound);
    GameRig rig;
    rig.game.CurrentSetup[kSoundSetup] = c.sound;
    SpinReels(rig.game);
    const auto& tones = rig.host.tones;
    if (!c.tones) {
      EXPECT_TRUE(tones.empty());
      continue;
    }
    const int steps = rig.game.stopCount[1] + rig.game.stopCount[2] + rig.game.stopCount[3];
    const auto handle = std::count_if(tones.begin(), tones.end(),
                                      [](const pc::Tone& t) { return t.frequencyHz > 5200; });
    EXPECT_EQ(handle, 2);
    EXPECT_EQ(static_cast<int>(tones.size()) - handle, steps);
  }
}

TEST(SpinReels, OtherReelSetsPullTheHandleButTurnNoReel) {
  GameRig rig;
  rig.game.CurrentSetup[kReelsSetup] = "Alpha";
  rig.game.CurrentSetup[kSoundSetup] = "On";
  rig.lib.PrintAt("AAA", 0, 13, 18, 0x0F);
  SpinReels(rig.game);
  EXPECT_EQ(rig.game.stopCount[1], 0);
  EXPECT_EQ(rig.host.tones.size(), 2u);
  expectCell(rig.Screen(), 13, 18, 'A', 0x0F);
  EXPECT_EQ(rig.game.reelPos[1], 5);
  // The handle is back at rest and the pulled handle's cells are blanked.
  EXPECT_EQ(rig.CellAt(22, 72).ch, ' ');
}

TEST(StepDelay, EndsAtTheNextClockChange) {
  for (int delay : {1, 5000, 10000}) {
    SCOPED_TRACE(delay);
    GameRig rig;
    rig.game.reelDelay = static_cast<int16_t>(delay);
    const double before = rig.lib.Timer();
    const uint64_t startUs = rig.machine.nowUs();
    StepDelay(rig.game);
    // The reading of the start may itself wait for the next tick; then one more change.
    EXPECT_LT(rig.machine.nowUs() - startUs, 120'000u);
    EXPECT_GT(rig.lib.Timer(), before);
  }
}

TEST(StepDelay, EndsWhenTheClockPassesMidnight) {
  // Two phases, so that the last tick of the day falls once on the first reading of a wait
  // and once on a later one.
  for (int phase : {0, 1}) {
    SCOPED_TRACE(phase);
    GameRig rig(pc::Adapter::Vga, 24 * 3600 - 2);
    rig.game.reelDelay = 10000;
    if (phase == 1) rig.lib.Timer();
    const uint64_t startUs = rig.machine.nowUs();
    for (int i = 0; i < 60; ++i) StepDelay(rig.game);
    EXPECT_LT(rig.lib.Timer(), 10.0);
    EXPECT_LT(rig.machine.nowUs() - startUs, 10'000'000u);  // not a day
  }
}

}  // namespace
}  // namespace doralu::testing
