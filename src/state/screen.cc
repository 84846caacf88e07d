/*
 * Prepares the text screen for the game, saves, restores and blanks it, and hands it back on
 * leaving. InitScreenMode picks its colours from DisplayClass and egaMemoryKB, so both must be set
 * first, and ExitToDos tests the same two fields to undo the blinking change. Both ways out end in
 * a thrown ProgramExit, not a return.
 */
#include "state/screen.h"

#include <cstddef>
#include <string>

#include "services/service_library.h"
#include "state/game_state.h"

namespace doralu {
namespace {

constexpr int kCgaModeControlPort = 0x3D8;

// INT 10h AX=1003h: attribute bit 7 blinks (on) or gives a bright background (off).
void SetBlinking(Game& game, bool on) {
  int error = 0, es = 0, si = 0, di = 0;
  int ah = 0x10, al = 0x03, bh = 0, bl = on ? 1 : 0, ch = 0, cl = 0, dh = 0, dl = 0;
  game.lib.CallInterrupt(error, 0x10, es, si, di, ah, al, bh, bl, ch, cl, dh, dl);
}

}  // namespace

// There is one buffer, so a second save before the restore replaces the first picture.
void SaveScreen(Game& game) {
  game.lib.SaveArea(1, 1, 25, 80, game.screenSaveBuffer);
}

void RestoreScreen(Game& game) {
  game.lib.RestoreArea(1, 1, 25, 80, game.screenSaveBuffer);
}

void ClearBlock(Game& game, int top, int bottom, int column, int width) {
  // A negative width would become a huge length in the cast below.
  if (width <= 0) return;
  const std::string blanks(static_cast<std::size_t>(width), ' ');
  for (int row = top; row <= bottom; ++row) {
    game.lib.PrintAt(blanks, 0, row, column, game.colorScheme.screen.backgroundAttr);
  }
}

void InitScreenMode(Game& game) {
  ServiceLibrary& lib = game.lib;
  lib.SelectTextMode();
  // Has to follow SelectTextMode, because a BIOS mode set turns blinking back on.
  if (game.egaMemoryKB > 0) SetBlinking(game, false);
  if (game.DisplayClass == kDisplayEgaColor || game.DisplayClass == kDisplayVgaColor) {
    lib.SetColors(15, 7);
    lib.ClearScreen();
  } else if (game.DisplayClass == kDisplayCga) {
    lib.SetColors(15, 7, 8);
    lib.ClearScreen();
    lib.OutPort(kCgaModeControlPort, 0x09);  // 80 x 25 text, video on, blinking off
  } else {
    // Monochrome adapters, and a VGA with a monochrome monitor, which shows no colour either.
    lib.SetColors(7, 0);
    lib.ClearScreen();
  }
}

void ExitToDos(Game& game) {
  ServiceLibrary& lib = game.lib;
  // 0x29 is the 0x09 of InitScreenMode plus bit 5 (0x20), the blink enable.
  if (game.DisplayClass == kDisplayCga)
    lib.OutPort(kCgaModeControlPort, 0x29);  // blinking on again
  if (game.egaMemoryKB > 0) SetBlinking(game, true);
  lib.SetColors(7, 0, 0);
  lib.ClearScreen();
  throw ProgramExit{0};
}

void ReportTooLittleMemory(Game& game) {
  ServiceLibrary& lib = game.lib;
  lib.ClearScreen();
  lib.LocateCursor(1, 1);
  lib.PrintAtCursor("Program too big to fit in memory", 0x07);
  lib.LocateCursor(3, 1);
  throw ProgramExit{1};
}

}  // namespace doralu
