// The winner displays. On a black screen, wave after wave of twelve concentric rings centred
// on row 13 is painted in a random character; every sweep of a wave repaints all rings from
// the centre outwards in one new random colour. The last wave uses the winner's symbol, then
// "won" stands in the middle for three seconds. Escape, read between rings, ends at once.
// Game 1 draws plain foregrounds; Game 2 draws background and foreground together, so it keeps
// the winner's symbol visible by never letting the two be equal.
#include "games/winner_displays.h"

#include <cmath>

#include "services/service_library.h"
#include "state/game_state.h"
#include "state/geometry.h"

namespace doralu {

namespace {

constexpr int kRings = 12;
constexpr char kEscape = 27;

struct WinnerStyle {
  float waveSpan, waveBase;  // waves: INT(r * span + base)
  float charSpan;            // wave character: INT(r * span + 1)
  bool gameTwo;              // colour rule and visibility rule of Game 2
  uint16_t ringDelayUs;
};

constexpr WinnerStyle kGameOne = {11, 8, 254, false, 9000};
constexpr WinnerStyle kGameTwo = {11, 10, 255, true, 5000};

// Every random draw starts from the clock, as the spin does.
float Draw(Game& game) {
  game.lib.Randomize(game.lib.Timer());
  return game.lib.Rnd();
}

int WinnerSymbol(const Game& game) {
  if (PlaysAgainstComputer(game.playAgainstComputer) && game.currentPlayer == 2) return 'C';
  return '0' + game.currentPlayer;
}

int SweepColor(Game& game, const WinnerStyle& style, int waveChar, int winnerSymbol) {
  int color = 0;
  if (!style.gameTwo) {
    color = static_cast<int>(std::floor(Draw(game) * 15.0f + 1));
  } else {
    color = static_cast<int>(RoundHalfEven(Draw(game) * 255.0f)) & 127;
    if (color == 0) color = 7;
    if (waveChar == winnerSymbol) {
      int foreground = 0, background = 0;
      game.lib.SplitAttribute(color, foreground, background);
      if (foreground == background) color = 79;
    }
  }
  if (UsesMonoScheme(game.DisplayClass)) {
    const int threshold = style.gameTwo ? 7 : 8;
    color = (style.gameTwo ? color > threshold : color >= threshold) ? 15 : 7;
  }
  return color;
}

void DrawRing(Game& game, int k, int waveChar, int color) {
  game.lib.DrawBoxOutline(13 - k, 39 - 3 * k, 13 + k, 41 + 3 * k, waveChar, color);
}

void ShowWinner(Game& game, const WinnerStyle& style) {
  ServiceLibrary& lib = game.lib;
  lib.SetColors(0, 0, 0);
  lib.ClearScreen();
  const int symbol = WinnerSymbol(game);
  const int waves = static_cast<int>(std::floor(Draw(game) * style.waveSpan + style.waveBase));
  for (int wave = 1; wave <= waves; ++wave) {
    int waveChar = static_cast<int>(std::floor(Draw(game) * style.charSpan + 1));
    if (waveChar == 32) waveChar = 254;
    if (wave == waves) waveChar = symbol;
    for (int e = kRings; e >= 1; --e) {
      const int color = SweepColor(game, style, waveChar, symbol);
      DrawRing(game, e, waveChar, color);
      for (int k = 1; k <= kRings; ++k) {
        DrawRing(game, k, waveChar, color);
        lib.DelayMicroseconds(style.ringDelayUs);
        game.winnerDisplayKey = lib.InKey();
        if (game.winnerDisplayKey == std::string(1, kEscape)) return;
      }
    }
  }
  ShowWonLabel(game);
}

}  // namespace

void ShowGameOneWinner(Game& game) {
  ShowWinner(game, kGameOne);
}

void ShowGameTwoWinner(Game& game) {
  ShowWinner(game, kGameTwo);
}

void ShowWonLabel(Game& game) {
  game.lib.LocateCursor(kWinnerRow, kWonColumn);
  game.lib.PrintAtCursor("won", 15);
  game.lib.WaitSeconds(3);
  game.winnerDisplayKey = std::string(1, kEscape);
}

}  // namespace doralu
