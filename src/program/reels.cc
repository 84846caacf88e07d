// The spin cycle. Each of the three reels is given a random number of steps (a multiple of
// three, so a digit always stops on the payline) and scrolls its strip through the reel window
// one row per step, newest cell entering at the top ("Down") or the bottom ("Up"). The steps
// are paced by what they cost on the period PC: the screen scroll of each reel, a click, and
// over the last sixteen steps an empty counting loop that grows, so the reels visibly slow
// before they stop.
#include "program/reels.h"

#include <algorithm>
#include <cmath>

#include "cabinet/cabinet.h"
#include "services/service_library.h"
#include "state/game_state.h"
#include "state/geometry.h"
#include "state/screen.h"

namespace doralu {

namespace {

constexpr int kBlank = 32;
constexpr int kSlowedSteps = 16;

void HandleTone(Game& game) {
  if (SoundOn(game.CurrentSetup[kSoundSetup])) game.lib.Sound(5500, 0.25);
}

void PullHandle(Game& game) {
  DrawHandlePulled(game);
  ClearBlock(game, 14, 18, 72, 1);
  HandleTone(game);
  game.lib.WaitTicks(11);
  ClearBlock(game, 18, 22, 72, 1);
  HandleTone(game);
  DrawHandleAtRest(game);
}

// DrawReelCell with the sound setting already read: a spin reads it once, not at each of its few
// hundred steps (nothing changes the setup while the reels turn).
void DrawReelCellSounding(Game& game, int reelColumn, int cellCode, int drawColor, bool click) {
  game.lib.ScrollArea(0, game.entryRow, reelColumn, 3, 4, game.scrollDir, 1, cellCode, drawColor);
  if (click) game.lib.Sound(5000, 0.027);
}

// Steps the cell of reel r into the window, colouring each digit on colour displays.
void StepReel(Game& game, int r, bool colorDisplay, bool click) {
  int16_t& pos = game.reelPos[r];
  const int cellCode = game.ReelStrip[r][pos];
  if (cellCode != kBlank && colorDisplay) {
    // Colours cycle 15, 14, ..., 5 and round again.
    int16_t& color = game.reelColor[r];
    color = static_cast<int16_t>(color - 1);
    if (color == 4) color = 15;
    game.drawColor = color;
  }
  DrawReelCellSounding(game, kReelColumns[r], cellCode, game.drawColor, click);
  pos = static_cast<int16_t>(pos + 1);
}

}  // namespace

void SpinReels(Game& game) {
  ServiceLibrary& lib = game.lib;
  const std::string& direction = game.CurrentSetup[kDirectionSetup];
  if (direction == "Up") {
    game.entryRow = 12;
    game.scrollDir = 1;
  } else if (direction == "Down" || game.entryRow == 0) {
    // An unknown direction keeps the last one; before any spin there is none, and a scroll
    // from row 0 would reach outside the reel window, so the reels turn down.
    game.entryRow = 11;
    game.scrollDir = 2;
  }
  game.spinStep = 1;

  // Mixing the clock into the generator keeps two spins within one tick apart.
  lib.Randomize(lib.Timer());
  const bool numReels = game.CurrentSetup[kReelsSetup] == "Num";
  if (numReels) {
    for (int r = 1; r <= 3; ++r) {
      game.stopCount[r] = static_cast<int16_t>(std::floor(lib.Rnd() * 31.0 + 30.0) * 3);
    }
  }
  const int lastStep = std::max({game.stopCount[1], game.stopCount[2], game.stopCount[3]});

  const bool colorDisplay = IsColorDisplay(game.DisplayClass);
  if (colorDisplay) {
    const int16_t start = game.fullTurnFlag == 0 ? 14 : 15;
    game.reelColor = {0, start, start, start};
  } else {
    game.drawColor = 15;
  }

  PullHandle(game);

  const bool click = SoundOn(game.CurrentSetup[kSoundSetup]);
  while (game.spinStep <= lastStep) {
    if (numReels) {
      for (int r = 1; r <= 3; ++r) {
        if (game.spinStep <= game.stopCount[r]) StepReel(game, r, colorDisplay, click);
      }
    }
    SlowDown(game, lastStep);
    if (game.reelDelay > 0) StepDelay(game);
    game.spinStep = static_cast<int16_t>(game.spinStep + 1);
    if (numReels) {
      for (int r = 1; r <= 3; ++r) {
        if (game.reelPos[r] > kReelCells) game.reelPos[r] = 1;
      }
      if (game.reelPos[1] >= kReelCells && game.reelPos[2] >= kReelCells &&
          game.reelPos[3] >= kReelCells) {
        game.fullTurnFlag = 1;
      }
    }
  }

  game.slowdownLoops = 0;
  game.slowdownIncrement = 0;
  game.spinStep = 1;
}

void SlowDown(Game& game, int lastStep) {
  if (game.spinStep < lastStep - (kSlowedSteps - 1)) return;
  if (game.slowdownLoops >= 1) game.lib.CountingLoop(game.slowdownLoops);
  game.slowdownLoops = static_cast<int16_t>(game.slowdownLoops + game.slowdownIncrement);
  // The half step is added before rounding: 153 + 39.5 gives 192.
  game.slowdownIncrement =
      static_cast<int16_t>(RoundHalfEven(game.slowdownIncrement + game.spinStep * 0.5));
}

void DrawReelCell(Game& game, int reelColumn, int cellCode, int drawColor) {
  DrawReelCellSounding(game, reelColumn, cellCode, drawColor,
                       SoundOn(game.CurrentSetup[kSoundSetup]));
}

void StepDelay(Game& game) {
  ServiceLibrary& lib = game.lib;
  const int index = std::clamp<int>(game.reelDelay, 0, kDelayTableSize - 1);
  // The reading is single precision, as the clock gives it; the target is not. The added
  // amount is far below one clock step, so the wait lasts until the reading changes; a small
  // delay whose addition vanishes still waits for that change.
  const double t0 = static_cast<float>(lib.Timer());
  const double target = t0 + game.DelayTable[index] * 1e-14;
  for (;;) {
    const double now = static_cast<float>(lib.Timer());
    // A reading below the start means the clock passed midnight: that is a change too.
    if (now < t0 || (now >= target && now != t0)) return;
  }
}

}  // namespace doralu
