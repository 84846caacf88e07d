#pragma once
// The colour scheme of each display class and the fitting of stored colours to the display.

namespace doralu {

struct Game;

// The window group of the colour scheme for `displayClass` (mouseFlag is left alone).
void SetWindowScheme(Game& game, int displayClass);
// The screen group for `displayClass`; bottomTrimAttr takes trimColor on colour displays.
void SetScreenScheme(Game& game, int displayClass, int egaMemoryKB);
// Resets the bells, title and trim values when the setup file was written on the other kind of
// display (only the bells value is tested).
void ReconcileColors(Game& game, int displayClass);
// Before the Setup menu: the row of each current colour choice and the colour menus' rows 1..7
// made available.
void PrepareColorMarks(Game& game);

}  // namespace doralu
