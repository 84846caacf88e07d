#pragma once
// The game's built-in data: score rows, the three reel strips, the trade-checks texts and the
// menu table, read into the game's tables at every game start.

namespace doralu {

struct Game;

// Fills scoreRows, ReelStrip 1..3, TradeChecksText and MenuTable, in that order.
void ReadBuiltInData(Game& game);

}  // namespace doralu
