/*
 * Holds the key routines, which work on the Game passed in.
 */
#include "core/keys.h"

#include "core/game_state.h"

namespace doralu {

void ReadKey(Game& /*game*/) {}
void WaitAnyKey(Game& game) {
  // An earlier key's scan code doesn't outlast this call.
  game.lastScanCode = 0;
}

}  // namespace doralu
