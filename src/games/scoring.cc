// Scoring of a spin. The stopped symbols are read back from the payline cells of the screen,
// not from the strips. Num Game 1 collects trade checks up to the points value; Num Game 2
// counts down from it by the sum of the digits, and on a colour display three reels stopped in
// the same colour put the score back to the start. The other reel sets score nothing.
#include "games/scoring.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "games/winner_displays.h"
#include "services/service_library.h"
#include "state/game_state.h"
#include "state/geometry.h"

namespace doralu {

namespace {

struct TradeCheck {
  std::string_view payline;
  int points;
};

// Three of a kind, tested from the highest payout down.
constexpr TradeCheck kTradeChecks[] = {
    {"777", 25}, {"999", 20}, {"888", 16}, {"444", 12},
    {"555", 10}, {"666", 8},  {"222", 4},  {"111", 2},
};

double PointsValue(const Game& game) {
  return NumberValue(game.CurrentSetup[kPointsSetup]);
}

bool IsGameTwo(const Game& game) {
  return game.CurrentSetup[kGameSetup] == "Two";
}

int TradeCheckPayout(std::string_view payline) {
  for (const TradeCheck& check : kTradeChecks) {
    if (payline == check.payline) return check.points;
  }
  if (payline.size() == 3 && (payline[1] == payline[2] || payline[1] == payline[0])) return 1;
  return 0;
}

void ScoreGameOne(Game& game) {
  const int payout = TradeCheckPayout(game.paylineText);
  if (payout == 0) return;
  double& score = game.PlayerScores[game.currentPlayer];
  score += payout;
  ShowScore(game);
  const double points = PointsValue(game);
  if (score >= points) {
    score = points;
    game.winnerNumber = game.currentPlayer;
    ShowScore(game);
    game.lib.WaitTicks(18);
    ShowGameOneWinner(game);
  }
}

void ScoreGameTwo(Game& game) {
  double sum = 0;
  for (char digit : game.paylineText) sum += NumberValue(std::string_view(&digit, 1));
  double& score = game.PlayerScores[game.currentPlayer];
  score -= sum;
  // Three equal colours come before the zero test, so such a spin never wins.
  if (IsColorDisplay(game.DisplayClass) && game.reelColor[2] == game.reelColor[1] &&
      game.reelColor[2] == game.reelColor[3]) {
    score = PointsValue(game);
  }
  if (score > 0) {
    ShowScore(game);
    return;
  }
  game.winnerNumber = game.currentPlayer;
  score = 0;
  ShowScore(game);
  game.lib.WaitTicks(18);
  ShowGameTwoWinner(game);
}

}  // namespace

void InitScores(Game& game) {
  const double start = IsGameTwo(game) ? PointsValue(game) : 0;
  const int players = std::clamp<int>(game.playerCount, 0, 6);
  for (int p = 1; p <= players; ++p) {
    game.currentPlayer = static_cast<int16_t>(p);
    game.PlayerScores[p] = start;
    ShowScore(game);
  }
  game.currentPlayer = 1;
}

void ScoreSpin(Game& game) {
  game.paylineText.clear();
  for (int k = 1; k <= 3; ++k) {
    std::string cell(1, ' ');
    game.lib.ReadScreenText(cell, 0, PAYLINE_ROW, kReelColumns[static_cast<size_t>(k)], 1);
    game.paylineText += cell;
  }
  if (game.CurrentSetup[kReelsSetup] == "Num") ScoreNumSpin(game);
}

void ScoreNumSpin(Game& game) {
  const std::string& which = game.CurrentSetup[kGameSetup];
  if (which == "One") {
    ScoreGameOne(game);
  } else if (which == "Two") {
    ScoreGameTwo(game);
  }
}

void ShowScore(Game& game) {
  const int player = game.currentPlayer;
  if (player < 1 || player > 6) return;
  int result = 0;
  game.lib.PrintNumberAt(0, game.scoreRows[player], 2, game.colorScheme.screen.panelTextAttr, ' ',
                         NumberText(game.PlayerScores[player], true), "########", result);
}

}  // namespace doralu
