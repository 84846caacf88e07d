#pragma once
// The Setup window: its menu bar of nine titles, the pull-down menus and the polling loop that
// drives them from the keyboard and the mouse. The texts come from the game's MenuTable, the
// refused choices from its MenuUnavailable table; applying a choice is ApplyMenuChoice's.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace doralu {

struct Game;

// The hot letter of menus 0..8, as typed, and as drawn into the blank of each title.
inline constexpr std::string_view HOT_LETTERS = "SBTIRFVPH";
inline constexpr std::string_view kBarLetters = "SBTiRfvPH";

inline constexpr int kHiLiteChoice = 9;  // "Hi-Lite  " in the three colour menus

// State of the menu loop between its passes. A pull-down is open while widestChoice > 0.
struct MenuLoop {
  int currentMenu = 0;
  int currentChoice = 0;  // 0: none highlighted
  int previousChoice = 0;
  int lastMenu = 0;
  int choiceCount = 0;
  int widestChoice = 0;
  int pullDownLeft = 0;   // left frame column
  int pullDownRight = 0;  // last interior column
  std::string menuKey;    // "", one character, or "\0" + scan code
  int pointerRow = 0, pointerColumn = 0;
  int previousPointerRow = 0, previousPointerColumn = 0;
  bool dragging = false;
  std::array<uint16_t, 25 * 80> setupScreenImage{};
};

// Draws the Setup window and runs the menu until the user leaves it (Esc or the right mouse
// button with no pull-down open). The caller saves and restores the game screen around it.
void OpenSetupMenu(Game& game);

// The framed window with the menu bar and its hot letters.
void DrawMenuWindow(Game& game);

// The polling loop; returns when the menu is left, the pointer hidden, the cursor off.
void RunMenu(Game& game);

// Marks the refused choices in MenuUnavailable: the fixed ones and, by display, the colour menus.
void MarkUnavailableChoices(Game& game);

// First column of menu m's title on the bar (also the left frame of its pull-down).
int MenuTitleLeft(const Game& game, int menu);
// The menu whose title zone holds `column` on the bar, or -1.
int MenuTitleAt(const Game& game, int column);

// Closes any open pull-down and opens the one of loop.currentMenu, its title highlighted.
void OpenPullDown(Game& game, MenuLoop& loop);
// Moves the highlight from loop.previousChoice to loop.currentChoice (attributes only).
void UpdateHighlight(Game& game, MenuLoop& loop);
// The check mark (or a blank) at the end of the Hi-Lite line of colour menu 1, 2 or 3.
void ShowHiLiteMark(Game& game, int menu, int attr);
// The nine setup values beside the listing lines of the Save pull-down.
void ShowSaveListing(Game& game);

}  // namespace doralu
