#pragma once
// The main loop: turn after turn, a key (or the computer's turn) decides between a spin, the
// statistics window, the Setup menu, a new game and leaving the program.

namespace doralu {

struct Game;

// Runs turns until a new game is to begin (F10, or "Y" to play again), then returns. Leaving
// the program goes through ExitToDos.
void RunMainLoop(Game& game);
// F2: the Setup menu over the saved game screen, the cabinet recoloured, and a new game where a
// changed value calls for one.
void RunSetupSequence(Game& game);
// One turn's spin: the reels, the spin counted and scored.
void SpinAndScore(Game& game);
// After a spin that did not end the game: the turn passes to the next player.
void PassTurn(Game& game);

}  // namespace doralu
