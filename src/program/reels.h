#pragma once
// The spin cycle: the handle pull, three random stop counts and the reels scrolling through
// their strips in the reel window, one text row per step, with a click, a colour per symbol on
// colour displays, a slow-down over the last steps and the optional reel delay.

namespace doralu {

struct Game;

// One whole spin; leaves the payline on screen row 13 and, on colour displays, `reelColor`.
void SpinReels(Game& game);
// The slow-down of one step: over the last sixteen steps of a spin an empty counting loop that
// grows by half the step number each step.
void SlowDown(Game& game, int lastStep);
// One step of the reel at `reelColumn` (18, 28 or 38): scroll its window a row and bring in
// three copies of `cellCode` in `drawColor`, with a click when the sound is on.
void DrawReelCell(Game& game, int reelColumn, int cellCode, int drawColor);
// The wait after a step while `reelDelay` > 0: until the next change of the clock reading.
void StepDelay(Game& game);

}  // namespace doralu
