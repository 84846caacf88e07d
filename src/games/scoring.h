#pragma once
// The rules of the Num games and the scoring of one spin.

namespace doralu {

struct Game;

// Every player's starting score (Game 1: 0, Game 2: the points value), shown in the boxes.
void InitScores(Game& game);
// Reads the payline back from the screen and scores it for the current player.
void ScoreSpin(Game& game);
// The rule of the selected Num game; on a win runs the winner display.
void ScoreNumSpin(Game& game);
// The current player's score into the middle row of that player's box.
void ShowScore(Game& game);

}  // namespace doralu
