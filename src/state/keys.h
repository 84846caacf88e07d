#pragma once
// Key waits of the main loop and the windows it opens: keys are told apart by scan code.

namespace doralu {

struct Game;

// Waits for a key (type-ahead discarded, cursor hidden) and keeps its scan code in
// lastScanCode.
void ReadKey(Game& game);
// The same wait; afterwards lastScanCode is 0.
void WaitAnyKey(Game& game);

}  // namespace doralu
