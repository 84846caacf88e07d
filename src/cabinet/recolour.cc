// The repaint after the Setup menu: new bell, trim and title colours are put into the attribute
// bytes of the cells the cabinet drawing gave them, without redrawing a character (the bell
// bands alone are drawn again). Each repaint is a table of attribute runs.

#include "cabinet/cabinet.h"
#include "cabinet/cabinet_colors.h"
#include "services/service_library.h"
#include "state/game_state.h"

namespace doralu {

namespace {

struct AttributeRun {
  int row, column, count;
};

void Paint(Game& game, const AttributeRun& run, int attr) {
  game.lib.SetAttributeRun(0, run.row, run.column, attr, run.count);
}

// Cells of the three bells in the bell colour, and their highlight commas.
constexpr AttributeRun kBellBodies[] = {
    {3, 39, 3}, {3, 43, 1}, {4, 41, 1},              // centre bell
    {3, 15, 1}, {5, 13, 3}, {5, 17, 1}, {6, 15, 1},  // left bell
    {3, 66, 1}, {5, 64, 3}, {5, 68, 1}, {6, 66, 1},  // right bell
};
constexpr AttributeRun kBellCommas[] = {{3, 42, 1}, {5, 16, 1}, {5, 67, 1}};

// Trim cells in the plain trim colour: top edge, reel-window frame and dividers, side
// compartment frame, the shade border of the lower cabinet.
constexpr AttributeRun kTrimTop[] = {{1, 11, 30}, {1, 42, 28}};
constexpr AttributeRun kReelWindowTop = {10, 14, 31};
constexpr AttributeRun kReelWindowBottom = {16, 14, 31};
constexpr AttributeRun kCompartmentTop = {13, 45, 7};
constexpr AttributeRun kCompartmentBottom = {16, 45, 7};
constexpr AttributeRun kShadeTop = {17, 13, 56};
constexpr AttributeRun kShadeBottom = {23, 13, 56};

}  // namespace

void RecolourBells(Game& game) {
  const int bell = OnBlack(game.bellColor);
  // The centre bell's order: its body first, then its comma, then the hanger on the trim.
  for (int i = 0; i < 3; ++i) Paint(game, kBellBodies[i], bell);
  Paint(game, kBellCommas[0], AsBackground(game.bellColor));
  if (game.bellColor != game.bellColorAtMenu) Paint(game, {1, 41, 1}, BellOnTrim(game));
  for (int i = 3; i < 7; ++i) Paint(game, kBellBodies[i], bell);
  Paint(game, kBellCommas[1], AsBackground(game.bellColor));
  for (int i = 7; i < 11; ++i) Paint(game, kBellBodies[i], bell);
  Paint(game, kBellCommas[2], AsBackground(game.bellColor));
  DrawBellBands(game);
}

void RecolourTrim(Game& game) {
  const int trim = OnBlack(game.trimColor);
  const int onBackground = TrimOnBackground(game);
  Paint(game, {1, 41, 1}, BellOnTrim(game));
  for (const AttributeRun& run : kTrimTop) Paint(game, run, trim);
  for (int row = 1; row <= 24; ++row) {
    Paint(game, {row, 11, 1}, onBackground);
    Paint(game, {row, 70, 1}, onBackground);
  }
  Paint(game, {25, 11, 60}, CabinetInColor(game) ? trim : 0x70);
  Paint(game, kReelWindowTop, trim);
  for (int row = 11; row <= 15; ++row) {
    for (int column : {24, 14, 44}) Paint(game, {row, column, 1}, trim);
  }
  Paint(game, kReelWindowBottom, trim);
  for (int row = 13; row <= 16; ++row) {
    Paint(game, {row, 45, 1}, trim);
    Paint(game, {row, 52, 1}, trim);
  }
  Paint(game, kCompartmentTop, trim);
  Paint(game, kCompartmentBottom, trim);
  Paint(game, {10, 34, 1}, trim);
  for (int row = 11; row <= 15; ++row) Paint(game, {row, 34, 1}, trim);
  // The handle bracket.
  Paint(game, {13, 71, 3}, onBackground);
  for (int row = 14; row <= 22; ++row) Paint(game, {row, 73, 1}, onBackground);
  Paint(game, {23, 71, 3}, onBackground);
  Paint(game, kShadeTop, trim);
  for (int row = 17; row <= 23; ++row) {
    Paint(game, {row, 13, 2}, trim);
    Paint(game, {row, 12, 1}, 0);
    Paint(game, {row, 67, 2}, trim);
    Paint(game, {row, 69, 1}, 0);
  }
  Paint(game, kShadeBottom, trim);
}

void RecolourTitle(Game& game) {
  Paint(game, {9, 31, 20}, CabinetInColor(game) ? AsBackground(game.titleColor) : 0x70);
  for (int row = 5; row <= 8; ++row) Paint(game, {row, 19, 44}, OnBlack(game.titleColor));
}

}  // namespace doralu
