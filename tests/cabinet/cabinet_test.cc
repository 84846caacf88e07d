/*
 * Draws the slot-machine picture on an emulated PC and compares chosen screen cells, character and
 * attribute, with the values expected for that display. One table of cells covers the first screen
 * on seven adapters; the other tests single out the title's width, the picture without its tables,
 * bright colours and the moving handle. Each test builds its own rig, sets any colours before
 * drawing and then takes a copy of the screen, so an earlier copy does not show later drawing.
 * Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "cabinet/cabinet.h"
#include "support/game_rig.h"

namespace doralu {
namespace {

using testing::expectAttr;
using testing::expectCell;
using testing::GameRig;

// A few trade-checks texts and strips whose cells are told apart on the screen.
void FillTables(Game& game) {
  // Entries 1 to 4 land on rows 18 to 21 of the box, entry 5 on row 22. The cell table looks for
  // their letters, such as the 'o' of entry 4 at row 21, column 17, so new wording here changes
  // those rows too.
  game.TradeChecksText[1] = "First line of the box";
  game.TradeChecksText[2] = "Second line";
  game.TradeChecksText[3] = "Third line";
  game.TradeChecksText[4] = "Fourth line";
  game.TradeChecksText[5] = "The maker's legend";
  const char* digits = "79845621";
  // Entries 6 to 13 hold one symbol each, the first four for the left half of the box and the rest
  // for the right: i = 3 ('4') is expected at row 21, column 24, and i = 4 ('5') back on row 18,
  // in column 51.
  for (int i = 0; i < 8; ++i) game.TradeChecksText[6 + i] = std::string(1, digits[i]);
  for (int reel = 1; reel <= 3; ++reel) {
    // Codes run from 73 (reel 1, cell 1: 64 + 8 + 1) to 118 (reel 3, cell 30), all printable. They
    // differ within a reel, but not across reels: reel 1, cell 9 and reel 2, cell 1 are both 81.
    for (int cell = 1; cell <= 30; ++cell)
      game.ReelStrip[reel][cell] = static_cast<int16_t>('@' + reel * 8 + cell);
  }
}

// The first screen of a game as far as the cabinet draws it.
void DrawFirstScreen(Game& game) {
  // Must come first: the box and the reel window are drawn from the texts and strips stored here.
  FillTables(game);
  DrawCabinet(game);
  DrawHandleAtRest(game);
  DrawHandleBracket(game, game.trimColor);
  DrawTradeChecksBox(game);
  FillReelWindow(game);
}

struct CabinetCell {
  const char* what;
  // ch is an int because the frame and block characters lie above 0x7F, where a plain char may be
  // negative.
  int row, column, ch;
  // The low four bits are the foreground, the next three or four the background: bell colour 4
  // gives 0x04 on a bell's body but 0x40 on its band and comma.
  int colorAttr;  // bells 4 (red), title 6 and trim 6 (gold) on a colour scheme
  int monoAttr;   // bells 7, title 15, trim 7 on a monochrome scheme
};

// Cells of every drawing step, in the order the picture is drawn.
constexpr CabinetCell kCabinetCells[] = {
    {"black block corner", 2, 12, 0xC9, 0x00, 0x00},
    {"black block corner", 16, 69, 0xBC, 0x00, 0x00},
    {"black block inside", 8, 65, ' ', 0x00, 0x00},
    {"title, first glyph", 5, 19, 0xCB, 0x06, 0x0F},
    {"title, last glyph", 5, 60, 0xCB, 0x06, 0x0F},
    {"title, blank fifth row", 9, 19, ' ', 0x06, 0x0F},
    {"legend", 9, 31, ' ', 0x60, 0x70},
    {"legend", 9, 32, 'T', 0x60, 0x70},
    {"legend", 9, 50, ' ', 0x60, 0x70},
    {"reel window corner", 10, 14, 0xC9, 0x06, 0x07},
    {"reel window side", 12, 14, 0xBA, 0x06, 0x07},
    {"reel window corner", 16, 44, 0xBC, 0x06, 0x07},
    {"first divider top", 10, 24, 0xCB, 0x06, 0x07},
    {"first divider", 13, 24, 0xBA, 0x06, 0x07},
    {"first divider bottom", 16, 24, 0xCA, 0x06, 0x07},
    {"second divider top", 10, 34, 0xCB, 0x06, 0x07},
    {"second divider bottom", 16, 34, 0xCA, 0x06, 0x07},
    {"side compartment corner", 13, 45, 0xC9, 0x06, 0x07},
    {"side compartment inside", 14, 46, ' ', 0x00, 0x00},
    {"side compartment corner", 16, 52, 0xBC, 0x06, 0x07},
    {"note symbol", 15, 51, 0x0E, 0x04, 0x07},
    {"shade top", 17, 40, 0xB0, 0x06, 0x07},
    {"shade bottom", 23, 68, 0xB0, 0x06, 0x07},
    {"shade left", 20, 14, 0xB0, 0x06, 0x07},
    {"shade right", 20, 67, 0xB0, 0x06, 0x07},
    {"hidden left edge", 20, 12, 0xDF, 0x00, 0x00},
    {"hidden right edge", 20, 69, 0xDC, 0x00, 0x00},
    {"plinth", 24, 12, 0xDB, 0x70, 0x00},
    {"plinth", 24, 69, 0xDB, 0x70, 0x00},
    {"centre bell band", 2, 40, 0xCD, 0x40, 0x70},
    {"centre bell band", 2, 42, 0xCD, 0x40, 0x70},
    {"centre bell body", 3, 39, 0xDB, 0x04, 0x07},
    {"centre bell comma", 3, 42, ',', 0x40, 0x70},
    {"centre bell body", 3, 43, 0xDB, 0x04, 0x07},
    {"centre bell clapper", 4, 41, 0xEB, 0x04, 0x07},
    {"left bell top", 3, 15, 0xDC, 0x04, 0x07},
    {"left bell band", 4, 14, 0xCD, 0x40, 0x70},
    {"left bell body", 5, 13, 0xDB, 0x04, 0x07},
    {"left bell comma", 5, 16, ',', 0x40, 0x70},
    {"left bell clapper", 6, 15, 0xEB, 0x04, 0x07},
    {"right bell top", 3, 66, 0xDC, 0x04, 0x07},
    {"right bell band", 4, 67, 0xCD, 0x40, 0x70},
    {"right bell body", 5, 68, 0xDB, 0x04, 0x07},
    {"right bell comma", 5, 67, ',', 0x40, 0x70},
    {"right bell clapper", 6, 66, 0xEB, 0x04, 0x07},
    {"top edge", 1, 12, 0xDF, 0x06, 0x07},
    {"top edge", 1, 69, 0xDF, 0x06, 0x07},
    {"left side", 1, 11, 0xDB, 0x06, 0x07},
    {"left side", 12, 11, 0xDB, 0x06, 0x07},
    {"right side", 24, 70, 0xDB, 0x06, 0x07},
    {"base", 25, 11, 0xF7, 0x06, 0x70},
    {"base", 25, 70, 0xF7, 0x06, 0x70},
    {"heading", 4, 3, 'P', 0x7F, 0x07},
    {"heading", 4, 8, 'r', 0x7F, 0x07},
    {"handle knob", 14, 72, 0xDB, 0x7F, 0x0F},
    {"handle shaft", 15, 72, 0xBA, 0x7F, 0x0F},
    {"handle shaft", 18, 72, 0xBA, 0x7F, 0x0F},
    {"handle pivot", 19, 71, 0xCD, 0x7F, 0x0F},
    {"handle pivot", 19, 72, 0xBC, 0x7F, 0x0F},
    {"below the handle, as cleared", 20, 72, ' ', 0x7F, 0x07},
    {"bracket top", 13, 71, 0xCD, 0x76, 0x07},
    {"bracket top", 13, 73, 0xBB, 0x76, 0x07},
    {"bracket side", 18, 73, 0xBA, 0x76, 0x07},
    {"bracket bottom", 23, 72, 0xCD, 0x76, 0x07},
    {"bracket bottom", 23, 73, 0xBC, 0x76, 0x07},
    {"trade-checks line 1", 18, 16, 'F', 0x70, 0x07},
    {"trade-checks line 4", 21, 17, 'o', 0x70, 0x07},
    {"legend of the box", 22, 16, 'T', 0x70, 0x07},
    {"symbol 7", 18, 24, '7', 0x74, 0x0F},
    {"symbol 4", 21, 24, '4', 0x74, 0x0F},
    {"symbol 5", 18, 51, '5', 0x74, 0x0F},
    {"symbol 1", 21, 51, '1', 0x74, 0x0F},
    {"reel 1, cell 1", 12, 18, '@' + 8 + 1, 0x0F, 0x0F},
    {"reel 1, cell 1", 12, 20, '@' + 8 + 1, 0x0F, 0x0F},
    {"reel 2, cell 2 (payline)", 13, 28, '@' + 16 + 2, 0x0F, 0x0F},
    {"reel 3, cell 4", 15, 40, '@' + 24 + 4, 0x0F, 0x0F},
    {"beside a reel symbol", 12, 17, ' ', 0x00, 0x00},
};

class CabinetOnEveryDisplay : public ::testing::TestWithParam<pc::Adapter> {};

TEST_P(CabinetOnEveryDisplay, DrawsEveryStepOfTheScreenMap) {
  GameRig rig(testing::ConfigFor(GetParam()));
  DrawFirstScreen(rig.game);
  const pc::TextScreen screen = rig.Screen();
  const bool color = IsColorDisplay(rig.game.DisplayClass);
  for (const CabinetCell& cell : kCabinetCells) {
    SCOPED_TRACE(cell.what);
    expectCell(screen, cell.row, cell.column, cell.ch, color ? cell.colorAttr : cell.monoAttr);
  }
  // The centre bell's hanger is a lower half block only in colour.
  expectCell(screen, 1, 41, color ? 0xDC : 0xDB, color ? 0x64 : 0x77);
  // Twenty characters from column 31 end at column 50, so both blanks that pad the legend are
  // compared as well.
  EXPECT_EQ(testing::RowText(screen, 9, 31, 20), " TOBR ZEL & CO S.F. ");
  EXPECT_EQ(testing::RowText(screen, 4, 3, 6), "Player");
}

INSTANTIATE_TEST_SUITE_P(AllDisplays, CabinetOnEveryDisplay,
                         ::testing::Values(pc::Adapter::Mda, pc::Adapter::Hercules,
                                           pc::Adapter::Cga, pc::Adapter::EgaMono, pc::Adapter::Ega,
                                           pc::Adapter::VgaMono, pc::Adapter::Vga));

TEST(Cabinet, TitleSpansFortyFiveColumnsAndStopsBeforeTheSide) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  // Set before DrawCabinet, which reads it. Colour 3 differs from the trim's 6 and the block's 0,
  // so the edges show: 45 columns from 19 end at 63.
  rig.game.titleColor = 3;
  DrawCabinet(rig.game);
  const pc::TextScreen screen = rig.Screen();
  for (int row = 5; row <= 9; ++row) {
    expectAttr(screen, row, 18, 0x00);
    expectAttr(screen, row, 19, 0x03);
    expectAttr(screen, row, 63, 0x03);
  }
  // Right of the title only the black block, below the right bell.
  for (int row = 7; row <= 9; ++row) expectAttr(screen, row, 64, 0x00);
}

TEST(Cabinet, OtherReelSetsLeaveTheLowerCabinetAndReelsEmpty) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  DrawCabinet(rig.game);
  DrawHandleAtRest(rig.game);
  DrawHandleBracket(rig.game, rig.game.trimColor);
  const pc::TextScreen screen = rig.Screen();
  for (int row = 18; row <= 22; ++row) {
    // The cleared screen shows through: blanks in bright white on grey.
    for (int column = 15; column <= 66; ++column) expectCell(screen, row, column, ' ', 0x7F);
  }
  // Rows 11 to 15 lie inside the window frame. The columns are the left edge, middle and right
  // edge of each reel, between the frame at 14 and 44 and the dividers at 24 and 34.
  for (int row = 11; row <= 15; ++row) {
    for (int column : {15, 19, 23, 25, 29, 33, 35, 39, 43}) {
      expectCell(screen, row, column, ' ', 0x00);
    }
  }
}

TEST(Cabinet, HiLiteBellsOnABrightTrimUseBrightBackgrounds) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  // Both colours have bit 3 set, which becomes bit 7 when they serve as a background. The hanger
  // is bell 12 on trim 15, hence 0xFC, and a band is black on 12, hence 0xC0.
  rig.game.bellColor = 12;  // Red with Hi-Lite
  rig.game.trimColor = 15;  // White trim
  DrawCabinet(rig.game);
  const pc::TextScreen screen = rig.Screen();
  expectCell(screen, 1, 41, 0xDC, 0xFC);
  expectCell(screen, 2, 40, 0xCD, 0xC0);
  expectCell(screen, 5, 16, ',', 0xC0);
  expectCell(screen, 25, 40, 0xF7, 0x0F);
}

TEST(Handle, PulledAndBackAtRest) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Vga));
  Game& game = rig.game;
  DrawHandleAtRest(game);
  DrawHandlePulled(game);
  pc::TextScreen screen = rig.Screen();
  // The pivot stays on row 19, but its corner now opens downwards (0xBB, not 0xBC), with the shaft
  // on rows 20 and 21 and the knob on row 22.
  expectCell(screen, 19, 72, 0xBB, 0x7F);
  expectCell(screen, 20, 72, 0xBA, 0x7F);
  expectCell(screen, 21, 72, 0xBA, 0x7F);
  expectCell(screen, 22, 72, 0xDB, 0x7F);
  // The spin cycle blanks the old picture and draws the handle at rest again.
  ClearBlock(game, 14, 22, 72, 1);
  DrawHandleAtRest(game);
  screen = rig.Screen();
  expectCell(screen, 14, 72, 0xDB, 0x7F);
  expectCell(screen, 19, 72, 0xBC, 0x7F);
  // 0x70 is what the blanking leaves; a cell untouched since the screen was first cleared would
  // still have 0x7F.
  expectCell(screen, 22, 72, ' ', 0x70);
}

TEST(Handle, BracketTakesTheTrimColourItIsGiven) {
  GameRig rig(testing::ConfigFor(pc::Adapter::Ega));
  // The rig's own trim colour is 6, so a bracket drawn from the game's field and not from the
  // argument would show 0x76 here, not 0x72.
  DrawHandleBracket(rig.game, 2);
  const pc::TextScreen screen = rig.Screen();
  expectCell(screen, 13, 72, 0xCD, 0x72);
  expectCell(screen, 22, 73, 0xBA, 0x72);
  expectCell(screen, 23, 71, 0xCD, 0x72);
}

}  // namespace
}  // namespace doralu
