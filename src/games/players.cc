#include "games/players.h"

namespace doralu {

void DrawPlayerBoxes(Game& /*game*/) {}

void MovePlayerHighlight(Game& /*game*/, int /*boxStyle*/, int /*attr*/) {}

void AskPlayAgainstComputer(Game& /*game*/) {}

}  // namespace doralu
