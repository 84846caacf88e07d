#pragma once
// The Setup window: its menu bar of nine titles, the pull-down menus and the polling loop that
// drives them from the keyboard and the mouse.

namespace doralu {

struct Game;

// Draws the Setup window and runs the menu until the user leaves it (Esc or the right mouse
// button with no pull-down open). The caller saves and restores the game screen around it.
void OpenSetupMenu(Game& game);

}  // namespace doralu
