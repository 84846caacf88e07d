#include "games/winner_displays.h"

namespace doralu {

void ShowGameOneWinner(Game& /*game*/) {}

void ShowGameTwoWinner(Game& /*game*/) {}

void ShowWonLabel(Game& /*game*/) {}

}  // namespace doralu
