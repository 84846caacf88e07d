#include "games/scoring.h"

namespace doralu {

void InitScores(Game& /*game*/) {}

void ScoreSpin(Game& /*game*/) {}

void ScoreNumSpin(Game& /*game*/) {}

void ShowScore(Game& /*game*/) {}

}  // namespace doralu
