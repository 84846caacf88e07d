#pragma once
// The reel-delay entry: an instruction box, an entry box and a five-character numeric field.

namespace doralu {

struct Game;

// Lets the user edit reelDelay (0..10000); Esc keeps the old value.
void EnterReelDelay(Game& game);

}  // namespace doralu
