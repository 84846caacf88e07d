// The setup file ZEL.DAT: eleven lines of quoted, comma-separated fields in the current
// directory (their values: setup_file/setup_values.h). The runtime's output file replaces
// ZEL.DAT in one step when it is closed, so an interrupted save leaves the old file whole.

#include "setup_file/setup_file.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "services/service_library.h"
#include "setup_file/setup_values.h"
#include "state/game_state.h"
#include "state/keys.h"
#include "state/message_window.h"

namespace doralu {

namespace {

constexpr std::string_view kLookupName = "ZEL.DAT";
constexpr std::string_view kFileName = "zel.dat";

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

// The values as the game holds them.
SetupFileValues ValuesOf(const Game& game) {
  SetupFileValues v;
  v.texts = game.CurrentSetup;
  v.bellColor = game.bellColor, v.titleColor = game.titleColor, v.trimColor = game.trimColor;
  v.playerCount = game.playerCount, v.reelDelay = game.reelDelay;
  v.playAgainstComputer = game.playAgainstComputer;
  return v;
}

void TakeValues(Game& game, const SetupFileValues& v) {
  for (int i = 0; i <= 8; ++i) game.CurrentSetup[i] = v.texts[i];
  game.bellColor = v.bellColor, game.titleColor = v.titleColor, game.trimColor = v.trimColor;
  game.playerCount = v.playerCount, game.reelDelay = v.reelDelay;
}

void ReadSetupFile(Game& game) {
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
  const SetupFileValues values = ParseSetupLines(lines, game.DisplayClass);
  TakeValues(game, values);
  for (int i = 0; i <= 8; ++i) game.GameSetup[i] = values.texts[i];
  game.playAgainstComputer = values.playAgainstComputer;
}

void CreateSetupFile(Game& game) {
  game.lib.LocateCursor(2, 10);
  game.lib.SetCursorVisible(false);
  ShowMessageWindow(game, game.setupFileNotice, 68, game.colorScheme.window);
  game.lib.WaitSeconds(15);
  TakeValues(game, DefaultSetupValues(game.DisplayClass));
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
  const std::vector<std::string> lines = SetupLinesOf(ValuesOf(game));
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
