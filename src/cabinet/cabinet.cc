// The cabinet proper: a black block with the title plate, the reel window with its side
// compartment, the shaded lower cabinet, three bells and the trim around it all. Each routine
// draws its steps in the order the picture needs, later steps overwriting earlier cells.

#include "cabinet/cabinet.h"

#include <cstddef>
#include <string>

#include "cabinet/cabinet_colors.h"
#include "services/service_library.h"
#include "state/game_state.h"

namespace doralu {

namespace {

// Paints the machine's body into text cells, with colours taken from the game's state. DrawCabinet
// first fills a black block over rows 2 to 16; the title, reel window and bells then overwrite
// cells of it, so the block has to come first. The repaint in recolour.cc holds its own copy of
// these positions, so a shape moved here must move there too.
constexpr char kFullBlock = '\xDB';   // 219
constexpr char kUpperHalf = '\xDF';   // 223
constexpr char kLowerHalf = '\xDC';   // 220
constexpr char kLightShade = '\xB0';  // 176
constexpr char kClapper = '\xEB';     // 235
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr char kDoubleTeeDown = '\xCB';  // 203
constexpr char kDoubleTeeUp = '\xCA';    // 202
constexpr char kBaseWave = '\xF7';       // 247
constexpr char kNote = '\x0E';

// The count must not be negative: as a size_t it would become a huge length.
std::string Run(char ch, int count) {
  return std::string(static_cast<size_t>(count), ch);
}

void Put(Game& game, std::string_view text, int row, int column, int attr) {
  game.lib.PrintAt(text, 0, row, column, attr);
}

// One bell at the side: hanger, two body rows, clapper and the highlight comma.
void DrawSideBell(Game& game, int centre) {
  const int bell = OnBlack(game.bellColor);
  Put(game, Run(kLowerHalf, 1), 3, centre, bell);
  Put(game, Run(kFullBlock, 3), 4, centre - 1, bell);
  Put(game, Run(kFullBlock, 5), 5, centre - 2, bell);
  Put(game, Run(kClapper, 1), 6, centre, bell);
  // The comma replaces a cell of the body row, so it follows the blocks: with centre 15 they fill
  // columns 13 to 17 and the comma takes column 16.
  Put(game, ",", 5, centre + 1, AsBackground(game.bellColor));
}

}  // namespace

void DrawCabinet(Game& game) {
  game.lib.DrawFilledBox(0, kBoxDouble, 0, 0, 2, 12, 16, 69);
  DrawTitlePlate(game);
  DrawReelWindowFrame(game);
  DrawLowerCabinet(game);
  DrawBells(game);
  DrawTrim(game);
  game.lib.LocateCursor(4, 3);
  game.lib.PrintAtCursor("Player", game.colorScheme.screen.promptAttr);
}

void DrawTitlePlate(Game& game) {
  const bool color = CabinetInColor(game);
  int column = 19;
  game.lib.DrawBigText(0, 5, column, color ? OnBlack(game.titleColor) : 15, "DORALU GIBEX");
  // The text is 20 cells long, columns 31 to 50, the same run RecolourTitle repaints.
  Put(game, " TOBR ZEL & CO S.F. ", 9, 31, color ? AsBackground(game.titleColor) : 0x70);
}

void DrawReelWindowFrame(Game& game) {
  const int trim = OnBlack(game.trimColor);
  game.lib.DrawBoxOutline(10, 14, 16, 44, kBoxDouble, trim);
  // The dividers leave three openings of nine columns: 15 to 23, 25 to 33 and 35 to 43. Their tees
  // replace border cells, so the outline is drawn first.
  for (int column : {24, 34}) {
    Put(game, Run(kDoubleTeeDown, 1), 10, column, trim);
    for (int row = 11; row <= 15; ++row) Put(game, Run(kDoubleVertical, 1), row, column, trim);
    Put(game, Run(kDoubleTeeUp, 1), 16, column, trim);
  }
  game.lib.DrawFilledBox(0, kBoxDouble, trim, 0, 13, 45, 16, 52);
  Put(game, Run(kNote, 1), 15, 51, game.colorScheme.screen.accentAttr);
}

void DrawLowerCabinet(Game& game) {
  const int trim = OnBlack(game.trimColor);
  // 56 cells from column 13 end at column 68, the outer edge of the two-cell right side drawn
  // below.
  Put(game, Run(kLightShade, 56), 17, 13, trim);
  Put(game, Run(kLightShade, 56), 23, 13, trim);
  for (int row = 17; row <= 23; ++row) {
    Put(game, Run(kLightShade, 2), row, 13, trim);
    Put(game, Run(kLightShade, 2), row, 67, trim);
    // The outer columns stay black: the characters are there, drawn black on black.
    Put(game, Run(kUpperHalf, 1), row, 12, 0);
    Put(game, Run(kLowerHalf, 1), row, 69, 0);
  }
  Put(game, Run(kFullBlock, 58), 24, 12, game.colorScheme.screen.backgroundAttr);
}

void DrawBells(Game& game) {
  const int bell = OnBlack(game.bellColor);
  Put(game, Run(kFullBlock, 3), 2, 40, BellOnTrim(game));
  Put(game, Run(kFullBlock, 5), 3, 39, bell);
  Put(game, ",", 3, 42, AsBackground(game.bellColor));
  Put(game, Run(kClapper, 1), 4, 41, bell);
  DrawSideBell(game, 15);
  DrawSideBell(game, 66);
  // The bands replace full blocks of all three bells, so they must come after them.
  DrawBellBands(game);
}

void DrawBellBands(Game& game) {
  const int band = AsBackground(game.bellColor);
  Put(game, Run(kDoubleHorizontal, 3), 2, 40, band);
  Put(game, Run(kDoubleHorizontal, 3), 4, 14, band);
  Put(game, Run(kDoubleHorizontal, 3), 4, 65, band);
}

void DrawTrim(Game& game) {
  const bool color = CabinetInColor(game);
  const int trim = OnBlack(game.trimColor);
  Put(game, Run(kUpperHalf, 59), 1, 11, trim);
  // In colour the lower half block shows the bell below and the trim above, in line with the upper
  // half blocks beside it. Trim 4 and bell 14 give 4 * 16 + 14 = 78.
  Put(game, Run(color ? kLowerHalf : kFullBlock, 1), 1, 41, BellOnTrim(game));
  for (int row = 1; row <= 24; ++row) {
    Put(game, Run(kFullBlock, 1), row, 11, trim);
    Put(game, Run(kFullBlock, 1), row, 70, trim);
  }
  ScreenScheme& screen = game.colorScheme.screen;
  // This changes the scheme itself, so the new value outlasts the drawing; other displays keep the
  // scheme's own attribute.
  if (color) screen.bottomTrimAttr = static_cast<int16_t>(game.trimColor);
  Put(game, Run(kBaseWave, 60), 25, 11, screen.bottomTrimAttr);
}

}  // namespace doralu
