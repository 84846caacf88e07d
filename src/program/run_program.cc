// The program's top level. The DOS check runs once; then each game gets a fresh Game, so
// nothing but the setup file carries over from one game to the next.
#include "program/run_program.h"

#include <memory>

#include "program/game_start.h"
#include "program/main_loop.h"
#include "services/service_library.h"
#include "state/game_state.h"
#include "state/screen.h"

namespace doralu {
namespace {

constexpr int kOldestDos = 210;  // 2.10, as major x 100 + minor

}  // namespace

int RunProgram(pc::Machine& machine) {
  ServiceLibrary lib(machine);
  if (lib.GetDosVersion() / 10 < kOldestDos / 10) {
    lib.ClearScreen();
    lib.LocateCursor(1, 1);
    lib.PrintAtCursor("Requires Dos 2.1 or later", 0x07);
    lib.LocateCursor(2, 1);
    return 1;
  }
  try {
    for (;;) {
      auto game = std::make_unique<Game>(lib);
      StartGame(*game);
      RunMainLoop(*game);
    }
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace doralu
