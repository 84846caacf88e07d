#pragma once
// The player boxes in the left column, the highlight of the player whose turn it is, and the
// "Play against me?" prompt of the Players menu.

namespace doralu {

struct Game;

// Box of player 1 highlighted, the others plain; keeps `playerCountText`.
void DrawPlayerBoxes(Game& game);
// Redraws the current player's box in boxStyle and attr.
void MovePlayerHighlight(Game& game, int boxStyle, int attr);
// Asks whether the one player plays against the computer; "Y" makes two players.
void AskPlayAgainstComputer(Game& game);

}  // namespace doralu
