#pragma once
// Whole-screen chores of the game: the text mode and its colours, saving and restoring the
// screen, blanking blocks of the cabinet background, and leaving to DOS.

namespace doralu {

struct Game;

// Thrown to end the program from wherever it decides to stop; RunProgram catches it and
// returns the status.
struct ProgramExit {
  int status = 0;
};

// Copies the whole screen of page 0 to / from screenSaveBuffer.
void SaveScreen(Game& game);
void RestoreScreen(Game& game);
// Writes `width` blanks in backgroundAttr at `column` of each row top..bottom.
void ClearBlock(Game& game, int top, int bottom, int column, int width);
// 80 x 25 text mode, blinking off where the adapter allows, the display's colours, cleared.
void InitScreenMode(Game& game);
// Blinking back on, plain colours, screen cleared; ends the program (throws ProgramExit{0}).
[[noreturn]] void ExitToDos(Game& game);
// "Program too big to fit in memory"; ends the program (throws ProgramExit{1}).
[[noreturn]] void ReportTooLittleMemory(Game& game);

}  // namespace doralu
