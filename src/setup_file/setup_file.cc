// The setup file ZEL.DAT: eleven lines of quoted, comma-separated fields in the current
// directory. Lines 1..9 hold the nine setup texts, line 10 the bells, title and trim colour
// numbers, the player count, the play-against-the-computer answer and the reel delay, line 11
// the version.
//
// Reading never trusts the file: a field that is missing takes the display's default, and a
// number the game cannot hold is brought into its range. The runtime's output file replaces
// ZEL.DAT in one step when it is closed, so an interrupted save leaves the old file whole.

#include "setup_file/setup_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "services/service_library.h"
#include "setup_file/setup_fields.h"
#include "state/game_state.h"
#include "state/keys.h"
#include "state/message_window.h"

namespace doralu {

namespace {

constexpr std::string_view kLookupName = "ZEL.DAT";
constexpr std::string_view kFileName = "zel.dat";
constexpr std::string_view kVersionLine = "Version 1.3";

constexpr std::string_view kWriteProtectMessage =
    "Door Open/Write Protect, press any key when ready...";
constexpr std::string_view kDiskFullMessage = "Disk Full, try another, press any key when ready...";

constexpr std::array<std::string_view, 6> kNoticeParts = {
    "ZEL.DAT is a setup file that contains game parameters such as color, reels,",
    " points, players, spin direction etc... that allow customing the game. Unfortunately the file"
    " cannot be found",
    " in the current disk area. So to make things easier the Doralu Gibex program will create"
    " another one.",
    " After the Doralu Gibex creates the setup file, the Setup Menu (F2 key) can be used to make"
    " any changes",
    " if desired. The Help Menu (F2) shows what changes can be made and how to make them.",
    "          Please wait...  Creating setup file ZEL.DAT",
};

// The values of the file as the display's defaults give them.
struct SetupDefaults {
  SetupValues texts;
  int16_t bellColor, titleColor, trimColor, playerCount, reelDelay;
};

SetupDefaults DefaultsFor(int displayClass) {
  SetupDefaults d{};
  d.texts[kSoundSetup] = "On";
  d.texts[kReelsSetup] = "Num";
  d.texts[kDirectionSetup] = "Down";
  d.texts[kPlayersSetup] = "One";
  d.texts[kGameSetup] = "One";
  d.texts[kPointsSetup] = "50";
  d.playerCount = 1;
  d.reelDelay = 0;
  if (IsColorDisplay(displayClass)) {
    d.texts[kBellsSetup] = "Red";
    d.texts[kTitleSetup] = "Gold";
    d.texts[kTrimSetup] = "Gold";
    d.bellColor = 4, d.titleColor = 6, d.trimColor = 6;
  } else {  // the monochrome displays, a VGA with a monochrome monitor among them
    d.texts[kBellsSetup] = "Mono";
    d.texts[kTitleSetup] = std::string("Mono").append(HI_LITE_MARK);
    d.texts[kTrimSetup] = "Mono";
    d.bellColor = 7, d.titleColor = 15, d.trimColor = 7;
  }
  return d;
}

// The numeric value of a field, rounded (halves to even) and held to [low, high]; the default
// when the field is missing.
int16_t NumberField(const std::optional<std::string>& field, int low, int high, int fallback) {
  if (!field) return static_cast<int16_t>(fallback);
  const double value = RoundHalfEven(NumberValue(*field));
  if (std::isnan(value)) return static_cast<int16_t>(fallback);
  return static_cast<int16_t>(
      std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

void ReadSetupFile(Game& game) {
  const SetupDefaults defaults = DefaultsFor(game.DisplayClass);
  std::vector<std::string> lines;
  const int file = game.lib.OpenForInput(kFileName);
  if (file > 0) {
    // Line 10 is the last one read; a file cut short or unreadable gives fewer lines.
    while (lines.size() < 10) {
      std::optional<std::string> line = game.lib.ReadLine(file);
      if (!line) break;
      lines.push_back(std::move(*line));
    }
    game.lib.Close(file);
  }
  SetupFieldReader reader(lines);
  for (int i = 0; i <= 8; ++i) {
    std::optional<std::string> field = reader.Next();
    game.GameSetup[i] = field ? *field : defaults.texts[i];
    game.CurrentSetup[i] = game.GameSetup[i];
  }
  const std::optional<std::string> bells = reader.Next();
  const std::optional<std::string> title = reader.Next();
  const std::optional<std::string> trim = reader.Next();
  const std::optional<std::string> players = reader.Next();
  const std::optional<std::string> computer = reader.Next();
  const std::optional<std::string> delay = reader.Next();
  game.playerCount = NumberField(players, 1, 6, defaults.playerCount);
  game.reelDelay = NumberField(delay, 0, 10000, defaults.reelDelay);
  game.bellColor = NumberField(bells, 0, 15, defaults.bellColor);
  game.titleColor = NumberField(title, 0, 15, defaults.titleColor);
  game.trimColor = NumberField(trim, 0, 15, defaults.trimColor);
  game.playAgainstComputer = computer.value_or("");
}

void CreateSetupFile(Game& game) {
  game.lib.LocateCursor(2, 10);
  game.lib.SetCursorVisible(false);
  ShowMessageWindow(game, game.setupFileNotice, 68, game.colorScheme.window);
  game.lib.WaitSeconds(15);
  const SetupDefaults defaults = DefaultsFor(game.DisplayClass);
  for (int i = 0; i <= 8; ++i) game.CurrentSetup[i] = defaults.texts[i];
  game.bellColor = defaults.bellColor;
  game.titleColor = defaults.titleColor;
  game.trimColor = defaults.trimColor;
  game.playerCount = defaults.playerCount;
  game.reelDelay = defaults.reelDelay;
  SaveSetupFile(game);
}

// The disk-error box over rows 7..11 with the message; the rows behind it come back after a key,
// whose scan code it returns.
int ShowDiskErrorBox(Game& game, std::string_view message) {
  std::array<uint16_t, 960> saved{};
  const bool mouse = HasMouse(game.colorScheme.window.mouseFlag);
  const ScreenScheme& screen = game.colorScheme.screen;
  game.lib.SaveAreaMouseSafe(1, 1, 12, 80, saved);
  if (mouse) game.lib.MouseHide();
  game.lib.DrawBoxOutline(7, 12, 11, 67, kBoxSingle, screen.windowFrameAttr);
  if (mouse) game.lib.MouseShow();
  // The interior keeps its characters in an attribute that hides them.
  game.lib.FillAreaAttributeMouseSafe(8, 13, 10, 66, screen.errorBoxFillAttr);
  game.lib.LocateCursor(9, 14);
  game.lib.PrintAtCursorMouseSafe(message, game.colorScheme.window.textAttr);
  ReadKey(game);
  const int scanCode = game.lastScanCode;
  game.lastScanCode = 0;
  game.lib.RestoreAreaMouseSafe(1, 1, 12, 80, saved);
  return scanCode;
}

// Asks for a writable drive with room until the user has provided one.
void WaitForWritableDisk(Game& game) {
  for (;;) {
    const bool writable = game.lib.DriveWritable("");
    if (writable && game.lib.GetFreeDiskSpace("") > 0) return;
    ShowDiskErrorBox(game, writable ? kDiskFullMessage : kWriteProtectMessage);
  }
}

std::vector<std::string> SetupFileLines(const Game& game) {
  std::vector<std::string> lines;
  for (int i = 0; i <= 8; ++i) lines.push_back(QuotedField(game.CurrentSetup[i]));
  const std::string numbers[] = {NumberText(game.bellColor), NumberText(game.titleColor),
                                 NumberText(game.trimColor), NumberText(game.playerCount),
                                 game.playAgainstComputer,   NumberText(game.reelDelay)};
  std::string line10;
  for (const std::string& field : numbers) {
    if (!line10.empty()) line10 += ',';
    line10 += QuotedField(field);
  }
  lines.push_back(line10);
  lines.push_back(QuotedField(kVersionLine));
  return lines;
}

// Writes the lines to ZEL.DAT. Which of the disk messages fits the failure, when there is one.
std::optional<std::string_view> WriteSetupFile(Game& game, const std::vector<std::string>& lines) {
  const int file = game.lib.OpenForOutput(kFileName);
  // Not even begun (a directory named ZEL.DAT, say): the disk has room, so this is no full disk.
  if (file <= 0) return kWriteProtectMessage;
  bool written = true;
  for (const std::string& line : lines) written = written && game.lib.WriteLine(file, line);
  written = game.lib.Close(file) && written;
  if (!written) return kDiskFullMessage;
  return std::nullopt;
}

}  // namespace

void BuildSetupFileNotice(Game& game) {
  game.setupFileNotice.clear();
  for (std::string_view part : kNoticeParts) game.setupFileNotice += part;
}

void LoadOrCreateSetupFile(Game& game) {
  if (game.lib.FileExists(kLookupName)) {
    game.setupFileCreated = 0;
    ReadSetupFile(game);
  } else {
    CreateSetupFile(game);
    game.setupFileCreated = 1;
  }
  for (int i = 1; i <= 3; ++i) {
    if (game.CurrentSetup[i].find(kCheckMark) != std::string::npos) game.hiLiteFlags[i] = 8;
  }
}

void SaveSetupFile(Game& game) {
  const std::vector<std::string> lines = SetupFileLines(game);
  for (;;) {
    WaitForWritableDisk(game);
    const std::optional<std::string_view> failure = WriteSetupFile(game, lines);
    if (!failure) return;
    // DOS refuses to write a file with the read-only attribute, which the box shows as a
    // protected disk. A user who protected the file on purpose leaves the box with Esc: this
    // save is given up, the settings stay in effect for the game and the file as it was.
    const bool readOnly = *failure == kWriteProtectMessage && game.lib.FileReadOnly(kLookupName);
    if (ShowDiskErrorBox(game, *failure) == kScanEsc && readOnly) return;
  }
}

}  // namespace doralu
