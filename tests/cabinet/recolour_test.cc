#include <gtest/gtest.h>

#include "cabinet/cabinet.h"
#include "support/game_rig.h"

namespace doralu {
namespace {

using testing::expectAttr;
using testing::GameRig;

struct Cell {
  int row, column;
};

// Cells that take the plain trim colour, with the trim drawn and repainted.
constexpr Cell kTrimCells[] = {
    {1, 12},  {1, 40},  {1, 42},  {1, 69},   // top edge
    {10, 14}, {10, 30}, {16, 44}, {12, 14},  // reel window frame
    {12, 44}, {10, 24}, {14, 24}, {16, 34},  // frame and dividers
    {13, 45}, {15, 45}, {15, 52}, {16, 50},  // side compartment frame
    {17, 13}, {17, 68}, {20, 14}, {20, 67},  // shade border
    {23, 40},
};
// Cells that keep the bell colour when only the trim changes.
constexpr Cell kBellCells[] = {{3, 39}, {3, 43}, {4, 41}, {5, 13}, {6, 15}, {5, 68}, {6, 66}};

TEST(RecolourTrim, NewTrimReachesEveryTrimCellAndNothingElse) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  Game& game = rig.game;
  DrawCabinet(game);
  DrawHandleAtRest(game);
  DrawHandleBracket(game, game.trimColor);
  const pc::TextScreen before = rig.Screen();

  game.bellColorAtMenu = game.bellColor;
  game.trimColor = 2;  // Green
  RecolourBells(game);
  RecolourTrim(game);
  RecolourTitle(game);
  const pc::TextScreen after = rig.Screen();

  for (const Cell& c : kTrimCells) expectAttr(after, c.row, c.column, 0x02);
  for (int row : {1, 12, 24}) {
    expectAttr(after, row, 11, 0x72);  // cabinet sides on the background
    expectAttr(after, row, 70, 0x72);
  }
  expectAttr(after, 25, 11, 0x02);
  expectAttr(after, 25, 70, 0x02);
  expectAttr(after, 1, 41, 0x24);  // the centre bell's hanger, red on green
  for (const Cell& c : {Cell{13, 71}, Cell{13, 73}, Cell{18, 73}, Cell{23, 71}}) {
    expectAttr(after, c.row, c.column, 0x72);  // handle bracket
  }
  for (int row = 17; row <= 23; ++row) {
    expectAttr(after, row, 12, 0x00);
    expectAttr(after, row, 69, 0x00);
  }
  for (const Cell& c : kBellCells) expectAttr(after, c.row, c.column, 0x04);
  expectAttr(after, 5, 19, 0x06);   // title
  expectAttr(after, 9, 31, 0x60);   // legend
  expectAttr(after, 14, 72, 0x7F);  // handle
  // Only attributes change, and only the bell bands are drawn again, with their own characters.
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      EXPECT_EQ(after.cells[row][column].ch, before.cells[row][column].ch)
          << "row " << row + 1 << ", column " << column + 1;
    }
  }
}

TEST(RecolourBells, NewBellColourReachesBodiesCommasBandsAndHanger) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Ega));
  Game& game = rig.game;
  DrawCabinet(game);
  game.bellColorAtMenu = game.bellColor;
  game.bellColor = 9;  // Blue with Hi-Lite
  RecolourBells(game);
  const pc::TextScreen screen = rig.Screen();
  for (const Cell& c : kBellCells) expectAttr(screen, c.row, c.column, 0x09);
  for (const Cell& c : {Cell{3, 15}, Cell{3, 66}, Cell{3, 40}, Cell{5, 17}, Cell{5, 64}}) {
    expectAttr(screen, c.row, c.column, 0x09);
  }
  for (const Cell& c : {Cell{3, 42}, Cell{5, 16}, Cell{5, 67}}) {
    expectAttr(screen, c.row, c.column, 0x90);  // commas
  }
  for (const Cell& c : {Cell{2, 40}, Cell{2, 42}, Cell{4, 14}, Cell{4, 67}}) {
    testing::expectCell(screen, c.row, c.column, 0xCD, 0x90);  // bands
  }
  expectAttr(screen, 1, 41, 0x69);  // hanger: blue on the gold trim
  expectAttr(screen, 1, 40, 0x06);  // the trim beside it keeps its colour
}

TEST(RecolourTitle, TitleTakesItsColourOnEveryDisplay) {
  struct Case {
    pc::Adapter adapter;
    int titleColor;
    int letters, legend;
  };
  const Case cases[] = {
      {pc::Adapter::Vga, 13, 0x0D, 0xD0},  // Magenta with Hi-Lite
      {pc::Adapter::Cga, 2, 0x02, 0x20},
      {pc::Adapter::Mda, 7, 0x07, 0x70},  // monochrome without Hi-Lite: drawn 15, now 7
      {pc::Adapter::Hercules, 15, 0x0F, 0x70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::DisplayClassOf(c.adapter));
    GameRig rig(testing::ConfigFor(c.adapter));
    DrawCabinet(rig.game);
    rig.game.titleColor = static_cast<int16_t>(c.titleColor);
    RecolourTitle(rig.game);
    const pc::TextScreen screen = rig.Screen();
    for (int row = 5; row <= 8; ++row) {
      expectAttr(screen, row, 19, c.letters);
      expectAttr(screen, row, 62, c.letters);
    }
    expectAttr(screen, 9, 31, c.legend);
    expectAttr(screen, 9, 50, c.legend);
  }
}

TEST(RecolourTrim, MonochromeBaseStaysReverseVideo) {
  for (pc::Adapter adapter : {pc::Adapter::Mda, pc::Adapter::EgaMono, pc::Adapter::VgaMono}) {
    SCOPED_TRACE(testing::DisplayClassOf(adapter));
    GameRig rig(testing::ConfigFor(adapter));
    DrawCabinet(rig.game);
    expectAttr(rig.Screen(), 25, 40, 0x70);
    rig.game.trimColor = 15;
    RecolourTrim(rig.game);
    const pc::TextScreen screen = rig.Screen();
    expectAttr(screen, 25, 11, 0x70);
    expectAttr(screen, 25, 70, 0x70);
    expectAttr(screen, 17, 40, 0x0F);
  }
}

}  // namespace
}  // namespace doralu
