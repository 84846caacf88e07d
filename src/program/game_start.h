#pragma once
// A game start: the display probed, the colour scheme set, the setup file read (or created
// once the drive answers), the first screen drawn and the built-in tables filled.

#include <string_view>

namespace doralu {

struct Game;

// The one-line notice of the first screen, at row 24 from column 18.
inline constexpr std::string_view kFirstScreenNotice =
    "F1=Statistics  F10=New game  Esc=Return to DOS";

// Every step from a fresh Game up to the first turn; ends the program when memory is short.
void StartGame(Game& game);
// Tests the current drive until it answers, showing the drive-door box after each failure;
// then reads the setup file, creating it first when it is missing.
void LoadSetupWhenDriveReady(Game& game);
// The "Please close drive door" box; waits for a key and puts back the screen under it.
void ShowDriveDoorBox(Game& game);
// The first screen: the machine, the player boxes and the start-up labels.
void DrawFirstScreen(Game& game);

}  // namespace doralu
