// The effects of the menu choices. Most write one of the nine setup values; the colour menus
// also set a colour number and keep the Hi-Lite state, and a few open a dialogue. The
// consistency rules after each choice keep the values a game can be played with: the Zel reels
// play game One only, Ascii game One needs more than 100 points, and a colour with Hi-Lite on is
// the bright one (white trim is always bright).

#include "setup_menu/apply_menu_choice.h"

#include <array>
#include <cstddef>
#include <string>

#include "services/service_library.h"
#include "setup_file/setup_file.h"
#include "setup_menu/help_pages.h"
#include "setup_menu/reel_delay.h"
#include "setup_menu/setup_menu.h"
#include "state/game_state.h"

namespace doralu {

namespace {

struct ColorChoice {
  const char* name;
  int16_t number;      // bells and title
  int16_t trimNumber;  // trim: White is bright white
};
constexpr std::array<ColorChoice, 8> kColors = {{
    {"", 0, 0},
    {"Red", 4, 4},
    {"Blue", 1, 1},
    {"Cyan", 3, 3},
    {"Gold", 6, 6},
    {"Green", 2, 2},
    {"White", 7, 15},
    {"Magenta", 5, 5},
}};

constexpr std::array<const char*, 7> kPoints = {"50",   "100",   "500",  "1000",
                                                "5000", "10000", "50000"};
constexpr std::array<const char*, 4> kReelSets = {"Zel", "Num", "Alpha", "Ascii"};
constexpr std::array<const char*, 7> kPlayers = {"", "One", "Two", "Three", "Four", "Five", "Six"};

int16_t& ColorNumber(Game& game, int menu) {
  if (menu == kBellsMenu) return game.bellColor;
  if (menu == kTitleMenu) return game.titleColor;
  return game.trimColor;
}

void ChooseColor(Game& game, int menu, int choice) {
  if (!IsColorDisplay(game.DisplayClass) || choice < 1 || choice > 7) return;
  game.CurrentSetup[menu] = kColors[choice].name;
  ColorNumber(game, menu) = menu == kTrimMenu ? kColors[choice].trimNumber : kColors[choice].number;
}

// Returns true when a paged help page was left by Esc: the choice ends there.
bool CarryOut(Game& game, int menu, int choice) {
  SetupValues& setup = game.CurrentSetup;
  switch (menu) {
    case kSoundMenu:
      if (choice == 1) setup[kSoundSetup] = "On";
      if (choice == 2) setup[kSoundSetup] = "Off";
      if (choice >= 4 && choice <= 10) setup[kPointsSetup] = kPoints[choice - 4];
      if (choice == 12) setup[kGameSetup] = "One";
      if (choice == 13) setup[kGameSetup] = "Two";
      break;
    case kBellsMenu:
    case kTitleMenu:
    case kTrimMenu: ChooseColor(game, menu, choice); break;
    case kReelsMenu:
      if (choice == 1) setup[kDirectionSetup] = "Up";
      if (choice == 2) setup[kDirectionSetup] = "Down";
      if (choice >= 4 && choice <= 7) {
        setup[kReelsSetup] = kReelSets[choice - 4];
        game.reelChanged = kReelSetChanged;
      }
      if (choice == 9) EnterReelDelay(game);
      break;
    case kReferenceMenu:
      if (choice == 9) ShowNoticePage(game);
      break;
    case kSaveMenu:
      if (choice == 1) SaveSetupFile(game);
      break;
    case kPlayersMenu:
      if (choice >= 1 && choice <= 6) {
        setup[kPlayersSetup] = kPlayers[choice];
        game.playerCount = static_cast<int16_t>(choice);
        // One leaves the computer question to the prompt that follows.
        if (choice >= 2) game.playAgainstComputer.clear();
      }
      break;
    case kHelpMenu: return ShowHelpPage(game, choice);
    default: break;
  }
  return false;
}

void ApplyHiLiteRules(Game& game, int menu, int choice) {
  std::string& value = game.CurrentSetup[menu];
  int16_t& flag = game.hiLiteFlags[menu];
  if (choice == kHiLiteChoice && flag == 0) {
    flag = 8;
    value += HI_LITE_MARK;
  } else if (choice == kHiLiteChoice && flag == 8) {
    flag = 0;
    // The blank before the mark goes with it.
    const size_t mark = value.find(kCheckMark);
    if (mark != std::string::npos) value.resize(mark == 0 ? 0 : mark - 1);
  }
  int16_t& number = ColorNumber(game, menu);
  if (flag == 8 && number <= 7) number = static_cast<int16_t>(number + 8);
  if (flag == 0 && number >= 8) number = static_cast<int16_t>(number - 8);
  if (menu == kTrimMenu && game.trimColor == 7) game.trimColor = 15;
}

}  // namespace

void ApplyMenuChoice(Game& game, int currentMenu, int currentChoice) {
  const bool mouse = HasMouse(game.colorScheme.window.mouseFlag);
  if (mouse) game.lib.MouseHide();

  // A paged help page left by Esc has shown the pointer again itself.
  if (CarryOut(game, currentMenu, currentChoice)) return;

  SetupValues& setup = game.CurrentSetup;
  if (setup[kReelsSetup] == "Zel") {
    // Forced in both copies, so that it never counts as a change of game.
    setup[kGameSetup] = "One";
    game.GameSetup[kGameSetup] = "One";
  }
  if (setup[kReelsSetup] == "Ascii" && setup[kGameSetup] == "One" &&
      NumberValue(setup[kPointsSetup]) <= 100) {
    setup[kPointsSetup] = "500";
  }
  if (IsColorDisplay(game.DisplayClass) && currentMenu >= 1 && currentMenu <= 3) {
    ApplyHiLiteRules(game, currentMenu, currentChoice);
  }

  if (mouse) game.lib.MouseShow();
}

}  // namespace doralu
