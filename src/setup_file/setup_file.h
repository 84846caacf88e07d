#pragma once
// The setup file ZEL.DAT: read at every game start, created with the display's defaults when it
// is missing, and written again by the Setup menu's Save choice behind a disk check.

namespace doralu {

struct Game;

// Joins the notice shown while the missing setup file is created.
void BuildSetupFileNotice(Game& game);
// Reads ZEL.DAT, or creates it with defaults after the notice; sets setupFileCreated.
void LoadOrCreateSetupFile(Game& game);
// Writes ZEL.DAT from CurrentSetup and the numeric parameters, once the drive is writable and
// has room.
void SaveSetupFile(Game& game);

}  // namespace doralu
