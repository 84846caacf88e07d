// The attributes of every display class and the fitting of stored colours to the display the
// game runs on. Colour displays (CGA, EGA and VGA with colour monitors) get the red-and-gold
// scheme; every other display gets the monochrome one.
#include "state/color_scheme.h"

#include <array>
#include <string>
#include <string_view>

#include "state/game_state.h"

namespace doralu {
namespace {

// The window group's columns: colour, monochrome, and a VGA with a monochrome monitor.
constexpr WindowScheme kColorWindow{0, 0x60, 0x4F, 0x40, 0x48, 0x6F, 0x67, 0};
constexpr WindowScheme kMonoWindow{0, 0x70, 0x0F, 0x07, 0x07, 0x70, 0x70, 0};
// Its highlighted unavailable choice is in reverse: in 07h, like the unhighlighted ones, the
// highlight could not be seen on a refused choice.
constexpr WindowScheme kOtherWindow{0, 0x70, 0x0F, 0x07, 0x07, 0x7F, 0x70, 0};

// The screen group's columns (bottomTrimAttr of the colour column follows trimColor).
constexpr ScreenScheme kColorScreen{
    .brightTextAttr = 0x0F,
    .handleAttr = 0x7F,
    .backgroundAttr = 0x70,
    .bottomTrimAttr = 0,
    .currentPlayerAttr = 0x74,
    .panelTextAttr = 0x70,
    .promptAttr = 0x7F,
    .accentAttr = 0x04,
    .windowFrameAttr = 0x4F,
    .windowTextAttr = 0x40,
    .inputFieldAttr = 0x6F,
    .windowFillAttr = 0x44,
    .setupFillAttr = 0x00,
    .hotLetterAttr = 0x64,
    .errorBoxFillAttr = 0x44,
};
constexpr ScreenScheme kMonoScreen{
    .brightTextAttr = 0x0F,
    .handleAttr = 0x0F,
    .backgroundAttr = 0x00,
    .bottomTrimAttr = 0x70,
    .currentPlayerAttr = 0x0F,
    .panelTextAttr = 0x07,
    .promptAttr = 0x07,
    .accentAttr = 0x07,
    .windowFrameAttr = 0x0F,
    .windowTextAttr = 0x07,
    .inputFieldAttr = 0x70,
    .windowFillAttr = 0x07,
    .setupFillAttr = 0x07,
    .hotLetterAttr = 0x70,
    .errorBoxFillAttr = 0x00,
};

// The colour menus' choices in menu order; a value matches when it begins with the name.
constexpr std::array<std::string_view, 7> kColorNames = {"Red",   "Blue",  "Cyan",   "Gold",
                                                         "Green", "White", "Magenta"};

void SetColorValues(Game& game, int bell, int title, int trim, std::string_view bellText,
                    std::string_view titleText, std::string_view trimText) {
  game.bellColor = static_cast<int16_t>(bell);
  game.titleColor = static_cast<int16_t>(title);
  game.trimColor = static_cast<int16_t>(trim);
  game.CurrentSetup[kBellsSetup] = bellText;
  game.CurrentSetup[kTitleSetup] = titleText;
  game.CurrentSetup[kTrimSetup] = trimText;
  for (int i = kBellsSetup; i <= kTrimSetup; ++i) game.GameSetup[i] = game.CurrentSetup[i];
}

}  // namespace

void SetWindowScheme(Game& game, int displayClass) {
  WindowScheme& window = game.colorScheme.window;
  const int16_t mouseFlag = window.mouseFlag;
  if (IsColorDisplay(displayClass)) {
    window = kColorWindow;
  } else if (IsMonochrome(displayClass)) {
    window = kMonoWindow;
  } else {
    window = kOtherWindow;
  }
  window.displayClass = static_cast<int16_t>(displayClass);
  window.mouseFlag = mouseFlag;
}

void SetScreenScheme(Game& game, int displayClass, int egaMemoryKB) {
  ScreenScheme& screen = game.colorScheme.screen;
  if (IsColorDisplay(displayClass)) {
    screen = kColorScreen;
    screen.bottomTrimAttr = game.trimColor;
    return;
  }
  screen = kMonoScreen;
  // Without blinking switched off (EGA and VGA only) a bright background would blink.
  if (egaMemoryKB > 0) screen.hotLetterAttr = 0x7F;
}

void ReconcileColors(Game& game, int displayClass) {
  const bool bellsMono = game.CurrentSetup[kBellsSetup] == "Mono";
  if (IsColorDisplay(displayClass) && bellsMono) {
    SetColorValues(game, 4, 6, 6, "Red", "Gold", "Gold");
  } else if (UsesMonoScheme(displayClass) && !bellsMono) {
    SetColorValues(game, 7, 15, 7, "Mono", std::string("Mono").append(HI_LITE_MARK), "Mono");
  }
}

void PrepareColorMarks(Game& game) {
  for (int i = kBellsSetup; i <= kTrimSetup; ++i) {
    const std::string& value = game.CurrentSetup[i];
    for (int choice = 1; choice <= static_cast<int>(kColorNames.size()); ++choice) {
      if (value.starts_with(kColorNames[choice - 1])) {
        game.colorChoiceIndex[i] = static_cast<int16_t>(choice);
      }
    }
  }
  for (int row = 1; row <= 7; ++row) {
    for (int menu = kBellsMenu; menu <= kTrimMenu; ++menu) game.MenuUnavailable[row][menu] = 0;
  }
}

}  // namespace doralu
