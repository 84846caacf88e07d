#pragma once
// The design's numbers, named once for every layer of the game: the display classes that
// ProbeDisplayClass reports, the keyboard scan codes the game decides on, the Setup menu's
// indices, and the truth values and texts of the flags. Bare numbers for these appear only here
// and in the design's own tables (the setup file, the colour scheme, the menu table).

#include <cstdint>
#include <string_view>

namespace doralu {

// --- Display classes ---------------------------------------------------------------------------
// What ProbeDisplayClass reports; the values are the ints 1..7.
enum DisplayClass : int {
  kDisplayMonochrome = 1,  // monochrome adapter
  kDisplayHercules = 2,    // Hercules monochrome graphics adapter
  kDisplayCga = 3,         // colour adapter without EGA/VGA BIOS
  kDisplayEgaMono = 4,     // EGA with monochrome monitor
  kDisplayEgaColor = 5,    // EGA with colour monitor
  kDisplayVgaMono = 6,     // VGA with monochrome (analog) monitor
  kDisplayVgaColor = 7,    // VGA with colour (analog) monitor
};

// The game tells only two groups apart: colour (CGA, EGA and VGA with a colour monitor) and
// monochrome (monochrome adapter, Hercules, EGA with a monochrome monitor). A VGA with a
// monochrome monitor is in neither.
constexpr bool IsColorDisplay(int displayClass) {
  return displayClass == kDisplayCga || displayClass == kDisplayEgaColor ||
         displayClass == kDisplayVgaColor;
}
constexpr bool IsMonochrome(int displayClass) {
  return displayClass == kDisplayMonochrome || displayClass == kDisplayHercules ||
         displayClass == kDisplayEgaMono;
}
// The monochrome screen scheme, screen set-up, setup-file defaults and colour reconciliation go
// to every display that is not a colour one: a VGA with a monochrome monitor shows no colour
// either. (Its window group keeps a column of its own.)
constexpr bool UsesMonoScheme(int displayClass) {
  return !IsColorDisplay(displayClass);
}

// --- Keyboard scan codes -----------------------------------------------------------------------
// The game decides on the scan code of a key, not its character code (the field editor and the
// yes/no prompt also read characters).
enum ScanCode : int {
  kScanEsc = 1,
  kScanAltR = 19,
  kScanAltC = 46,
  kScanF1 = 59,
  kScanF2 = 60,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
};

// --- Setup menu --------------------------------------------------------------------------------
// The menus of the bar, left to right: the columns of the menu table.
enum MenuIndex : int {
  kSoundMenu = 0,
  kBellsMenu = 1,
  kTitleMenu = 2,
  kTrimMenu = 3,
  kReelsMenu = 4,
  kReferenceMenu = 5,
  kSaveMenu = 6,
  kPlayersMenu = 7,
  kHelpMenu = 8,
};
inline constexpr int kMenuCount = 9;
// The three colour menus, Bells, Title and Trim, with their Hi-Lite choice.
constexpr bool IsColorMenu(int menu) {
  return menu >= kBellsMenu && menu <= kTrimMenu;
}

// --- Flags -------------------------------------------------------------------------------------
// mouseFlag: -1 when a mouse driver answered the reset at game start, 0 otherwise.
inline constexpr int16_t kMouseFound = -1;
inline constexpr int16_t kNoMouse = 0;
constexpr bool HasMouse(int mouseFlag) {
  return mouseFlag != kNoMouse;
}
// The sound setup value.
constexpr bool SoundOn(std::string_view soundSetup) {
  return soundSetup == "On";
}
// reelChanged: "1" after the Setup menu applied a reel set, else empty.
inline constexpr std::string_view kReelSetChanged = "1";
// playAgainstComputer: "Y" when one player plays against the computer.
constexpr bool PlaysAgainstComputer(std::string_view playAgainstComputer) {
  return playAgainstComputer == "Y";
}

}  // namespace doralu
