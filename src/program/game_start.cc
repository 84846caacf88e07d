// A game start, from a fresh Game up to the first turn. The setup file can only be read once
// the current drive answers; until then a box asks for the drive door to be closed, as often
// as it takes.
#include "program/game_start.h"

#include <string>

#include "cabinet/cabinet.h"
#include "games/players.h"
#include "games/scoring.h"
#include "services/service_library.h"
#include "setup_file/setup_file.h"
#include "state/built_in_data.h"
#include "state/color_scheme.h"
#include "state/game_state.h"
#include "state/geometry.h"
#include "state/keys.h"
#include "state/message_window.h"
#include "state/screen.h"

namespace doralu {
namespace {

constexpr int kLeastMemoryKB = 448;
constexpr int kNoticeSeconds = 15;  // the notice stays this long after the file is written

}  // namespace

void ShowDriveDoorBox(Game& game) {
  ServiceLibrary& lib = game.lib;
  const ScreenScheme& screen = game.colorScheme.screen;
  SaveScreen(game);
  lib.DrawBoxOutline(5, 12, 9, 67, kBoxSingle, screen.windowFrameAttr);
  lib.FillAreaAttribute(6, 13, 8, 66, screen.windowFillAttr);
  lib.LocateCursor(7, 14);
  lib.PrintAtCursor("Please close drive door, press any key when ready...",
                    game.colorScheme.window.textAttr);
  lib.FillAreaAttribute(6, 68, 10, 69, SHADOW_ATTR);
  lib.FillAreaAttribute(10, 14, 10, 67, SHADOW_ATTR);
  WaitAnyKey(game);
  RestoreScreen(game);
}

void LoadSetupWhenDriveReady(Game& game) {
  for (;;) {
    if (!game.lib.DriveReady("")) {
      ShowDriveDoorBox(game);
      continue;
    }
    BuildSetupFileNotice(game);
    LoadOrCreateSetupFile(game);
    if (game.setupFileCreated == 0) return;
    // The file was just created behind the notice: leave the notice up a while longer, then
    // read the new file on the next pass.
    game.lib.WaitSeconds(kNoticeSeconds);
    ShowMessageWindow(game, "", 0, game.colorScheme.window);
  }
}

void DrawFirstScreen(Game& game) {
  ServiceLibrary& lib = game.lib;
  const ScreenScheme& screen = game.colorScheme.screen;
  DrawCabinet(game);
  DrawHandleAtRest(game);
  DrawHandleBracket(game, game.trimColor);
  DrawPlayerBoxes(game);
  struct Label {
    int row, column;
    std::string_view text;
    int attr;
  };
  const Label labels[] = {
      {24, 18, kFirstScreenNotice, screen.brightTextAttr},
      {1, 2, "F2=Setup", screen.promptAttr},
      {kSpinHintRow, kSpinHintColumn, "Strike", screen.promptAttr},
      {kSpinHintRow + 1, kSpinHintColumn, "any key", screen.promptAttr},
      {kSpinHintRow + 2, kSpinHintColumn, "to spin", screen.promptAttr},
  };
  for (const Label& label : labels) {
    lib.LocateCursor(label.row, label.column);
    lib.PrintAtCursor(label.text, label.attr);
  }
}

void StartGame(Game& game) {
  ServiceLibrary& lib = game.lib;
  game.reelChanged = std::string("0");

  bool mouseFound = false;
  lib.MouseReset(mouseFound);
  game.colorScheme.window.mouseFlag = mouseFound ? kMouseFound : kNoMouse;

  game.DisplayClass = static_cast<int16_t>(lib.ProbeDisplayClass());
  SetWindowScheme(game, game.DisplayClass);
  lib.SetCursorVisible(false);

  game.egaMemoryKB = static_cast<int16_t>(lib.SurveyVideoSystem().egaMemoryKB);

  int printers = 0, gamePort = 0, serialPorts = 0, floppyDrives = 0, initialVideoMode = 0;
  int memoryKB = 0, coprocessor = 0;
  lib.GetEquipment(printers, gamePort, serialPorts, floppyDrives, initialVideoMode, memoryKB,
                   coprocessor);
  game.memoryKB = static_cast<int16_t>(memoryKB);
  if (game.memoryKB < kLeastMemoryKB) ReportTooLittleMemory(game);

  InitScreenMode(game);
  SetScreenScheme(game, game.DisplayClass, game.egaMemoryKB);
  LoadSetupWhenDriveReady(game);
  ReconcileColors(game, game.DisplayClass);
  DrawFirstScreen(game);

  lib.FillSequence(game.DelayTable, 0, kDelayTableSize);
  ReadBuiltInData(game);

  game.currentPlayer = 1;
  game.fullTurnFlag = 0;
  game.reelPos = {0, 5, 5, 5};
  if (game.CurrentSetup[kReelsSetup] == "Num") {
    DrawTradeChecksBox(game);
    FillReelWindow(game);
    InitScores(game);
  }
  game.gameStartTime = lib.ParseClock(lib.TimeText());
}

}  // namespace doralu
