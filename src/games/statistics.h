#pragma once
// The statistics window: per-player figures of the running game, the game time and, at the end
// of a game, the check mark and the play-again prompt.

namespace doralu {

struct Game;

// F1 look-in (statsByKey 1) waits for Escape; a game end fills `playAgainAnswer`.
void ShowStatistics(Game& game);

}  // namespace doralu
