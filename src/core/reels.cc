#include "core/reels.h"

namespace doralu {

void SpinReels(Game& /*game*/) {}

void DrawReelCell(Game& /*game*/) {}

void StepDelay(Game& /*game*/) {}

}  // namespace doralu
