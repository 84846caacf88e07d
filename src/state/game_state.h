#pragma once
// The state of one game: everything the main loop owns and the other modules read and change
// through a reference to it. A game start (program start, F10, "Y" to play again) builds a
// fresh Game, so every field below starts at zero or empty text; only ZEL.DAT outlives a game.
//
// Tables keep the indexing the game uses throughout: where elements are numbered from 1, the
// array has one unused element 0 in front (scoreRows(1..6) is scoreRows[1..6]).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/design_names.h"

namespace doralu {

class ServiceLibrary;

// --- Setup values ----------------------------------------------------------------------------
// Indexes of the nine texts; element 9 exists but is never used.
enum SetupIndex : int {
  kSoundSetup = 0,
  kBellsSetup = 1,
  kTitleSetup = 2,
  kTrimSetup = 3,
  kReelsSetup = 4,
  kDirectionSetup = 5,
  kPlayersSetup = 6,
  kGameSetup = 7,
  kPointsSetup = 8,
};
using SetupValues = std::array<std::string, 10>;

// A blank and the check mark: present after a colour name while its Hi-Lite is on.
inline constexpr std::string_view HI_LITE_MARK = " \xFB";
inline constexpr char kCheckMark = '\xFB';

// Dark grey on black, for drop shadows.
inline constexpr int16_t SHADOW_ATTR = 0x08;

// --- Colour scheme -----------------------------------------------------------------------------
// The window group: one record, handed whole to the Setup menu and the message window.
struct WindowScheme {
  int16_t displayClass = 0;
  int16_t menuBarAttr = 0;
  int16_t frameAttr = 0;
  int16_t textAttr = 0;
  int16_t unavailableAttr = 0;
  int16_t highlightAttr = 0;
  int16_t unavailableHighlightAttr = 0;
  int16_t mouseFlag = 0;  // -1 when a mouse driver answered the reset, else 0
};

// The screen group.
struct ScreenScheme {
  int16_t brightTextAttr = 0;
  int16_t handleAttr = 0;
  int16_t backgroundAttr = 0;
  int16_t bottomTrimAttr = 0;
  int16_t currentPlayerAttr = 0;
  int16_t panelTextAttr = 0;
  int16_t promptAttr = 0;
  int16_t accentAttr = 0;
  int16_t windowFrameAttr = 0;
  int16_t windowTextAttr = 0;
  int16_t inputFieldAttr = 0;
  int16_t windowFillAttr = 0;
  int16_t setupFillAttr = 0;
  int16_t hotLetterAttr = 0;
  int16_t errorBoxFillAttr = 0;
};

struct ColorScheme {
  WindowScheme window;
  ScreenScheme screen;
};

// --- Table shapes ------------------------------------------------------------------------------
inline constexpr int kMenuRows = 14;    // row 0 titles, rows 1..13 choices
inline constexpr int kMenuColumns = 9;  // one column per menu
inline constexpr int kReelCells = 30;   // cells 1..30 of a strip
inline constexpr int kDelayTableSize = 10001;
inline constexpr int kScreenWords = 2000;  // 80 x 25 cells, character and attribute

using MenuTexts = std::array<std::array<std::string, kMenuColumns>, kMenuRows>;  // [row][menu]
using MenuMarks = std::array<std::array<int16_t, kMenuColumns>, kMenuRows>;      // [row][menu]
using ReelStripCells = std::array<int16_t, kReelCells + 1>;                      // cells 1..30
using ScreenImage = std::array<uint16_t, kScreenWords>;

struct Game {
  explicit Game(ServiceLibrary& library) : lib(library) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  ServiceLibrary& lib;

  // --- Main loop ------------------------------------------------------------------------------
  int16_t currentPlayer = 0;             // 1-based
  int16_t playerCount = 0;               // 1..6; 2 against the computer
  std::string playAgainstComputer;       // "Y" when player 2 is the computer, else "N" or empty
  std::array<float, 7> SpinCounts{};     // 1..6
  std::array<double, 7> PlayerScores{};  // 1..6
  std::string reelChanged;               // "1" after the Setup menu applied a reel set
  std::string winnerDisplayKey;          // the Escape character after a winner display
  std::string playAgainAnswer;
  int16_t statsByKey = 0;     // 1 while the statistics window was opened with F1
  int32_t gameStartTime = 0;  // seconds since midnight
  int16_t lastScanCode = 0;
  ScreenImage screenSaveBuffer{};
  int16_t bellColorAtMenu = 0;
  int16_t egaMemoryKB = 0;  // 0 when there is no EGA or VGA
  int16_t memoryKB = 0;

  // --- Setup values and colours ---------------------------------------------------------------
  SetupValues CurrentSetup;  // what the Setup menu edits, the screen shows and the file stores
  SetupValues GameSetup;     // what the running game started with
  int16_t bellColor = 0;
  int16_t titleColor = 0;
  int16_t trimColor = 0;
  std::array<int16_t, 4> hiLiteFlags{};       // 1 bells, 2 title, 3 trim: 8 or 0
  std::array<int16_t, 4> colorChoiceIndex{};  // 1 bells, 2 title, 3 trim: row 1..7
  int16_t DisplayClass = 0;
  ColorScheme colorScheme;

  // --- Built-in tables --------------------------------------------------------------------------
  std::array<int16_t, 7> scoreRows{};           // 1..6
  std::array<ReelStripCells, 4> ReelStrip{};    // strips 1..3
  std::array<std::string, 14> TradeChecksText;  // 1..13
  MenuTexts MenuTable;
  MenuMarks MenuUnavailable{};
  std::array<int, kDelayTableSize> DelayTable{};  // element i = i (FillSequence)

  // --- Reels and the spin cycle ---------------------------------------------------------------
  int16_t reelDelay = 0;               // 0..10000
  std::array<int16_t, 4> reelPos{};    // 1..3
  std::array<int16_t, 4> stopCount{};  // 1..3
  int16_t spinStep = 0;
  std::array<int16_t, 4> reelColor{};  // 1..3
  int16_t drawColor = 0;
  int16_t fullTurnFlag = 0;
  int16_t entryRow = 0;
  int16_t scrollDir = 0;
  int16_t slowdownLoops = 0;
  int16_t slowdownIncrement = 0;

  // --- Scoring, players
  // ---------------------------------------------------------------------------
  int16_t winnerNumber = 0;
  std::string paylineText;
  std::string playerCountText;  // decimal text of playerCount, kept by DrawPlayerBoxes

  // --- Message window (one open at a time) -------------------------------------------------------
  int16_t messageWindowOpen = 0;
  int16_t messageTopRow = 0;
  int16_t messageBottomRow = 0;
  ScreenImage messageSavedArea{};

  // --- Setup file
  // ---------------------------------------------------------------------------------
  int16_t setupFileCreated = 0;  // 1 after LoadOrCreateSetupFile had to create the file
  std::string setupFileNotice;   // the notice shown while the file is created
};

}  // namespace doralu
