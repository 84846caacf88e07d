#include "core/screen.h"

#include "core/game_state.h"

namespace doralu {

void SaveScreen(Game& /*game*/) {}
void RestoreScreen(Game& /*game*/) {}
void ClearBlock(Game& /*game*/, int /*top*/, int /*bottom*/, int /*column*/, int /*width*/) {}
void InitScreenMode(Game& /*game*/) {}
void ExitToDos(Game& /*game*/) {
  throw ProgramExit{0};
}
void ReportTooLittleMemory(Game& /*game*/) {
  throw ProgramExit{1};
}

}  // namespace doralu
