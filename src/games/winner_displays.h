#pragma once
// The winner displays: waves of concentric rings of random characters in random colours, the
// last wave in the winner's symbol, then "won". Escape cuts them short.

namespace doralu {

struct Game;

void ShowGameOneWinner(Game& game);
void ShowGameTwoWinner(Game& game);
// The common ending: "won" in the middle, three seconds, the Escape marker.
void ShowWonLabel(Game& game);

}  // namespace doralu
