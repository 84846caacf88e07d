// The Setup menu: a framed window over the game screen with a bar of nine menu titles, one
// pull-down open at a time. The loop polls the keyboard and the mouse driver on every pass
// without waiting; a pass that finds neither a key nor a mouse event changes nothing. Closing a
// pull-down restores rows from the screen image saved when the loop started, so the window is
// never redrawn, and a highlight move rewrites only the attributes of two rows.

#include "setup_menu/setup_menu.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "games/players.h"
#include "services/service_library.h"
#include "setup_menu/apply_menu_choice.h"
#include "state/game_state.h"
#include "state/geometry.h"

namespace doralu {

namespace {

constexpr int kLeftChar = 179, kTopLeft = 218, kTopRight = 191, kBottomLeft = 192;
constexpr int kBottomRight = 217, kHorizontal = 196, kTeeLeft = 195, kTeeRight = 180;

constexpr char kReturn = 13, kEscape = 27;

constexpr double kRefusalToneTicks = 0.9;

char UpperCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

const std::string& Choice(const Game& game, int menu, int choice) {
  return game.MenuTable[choice][menu];
}

bool IsSeparator(const Game& game, int menu, int choice) {
  return Choice(game, menu, choice) == "-";
}

bool Unavailable(const Game& game, int menu, int choice) {
  return game.MenuUnavailable[choice][menu] == 1;
}

bool PullDownOpen(const MenuLoop& loop) {
  return loop.widestChoice > 0;
}

// Writes text at the cursor through the mouse-safe output.
void PrintAtMouseSafe(Game& game, int row, int column, std::string_view text, int attr) {
  game.lib.LocateCursor(row, column);
  game.lib.PrintAtCursorMouseSafe(text, attr);
}

// PrintAt on page 0 with the pointer hidden meanwhile, so that it leaves no stale cell behind.
void PrintAtPointerHidden(Game& game, std::string_view text, int row, int column, int attr) {
  if (HasMouse(game.colorScheme.window.mouseFlag)) game.lib.MouseHide();
  game.lib.PrintAt(text, 0, row, column, attr);
  if (HasMouse(game.colorScheme.window.mouseFlag)) game.lib.MouseShow();
}

std::string Line(int first, int fillCount, int fill, int last) {
  std::string line(1, static_cast<char>(first));
  line.append(fillCount, static_cast<char>(fill));
  line.push_back(static_cast<char>(last));
  return line;
}

void RestoreSetupImage(Game& game, MenuLoop& loop) {
  game.lib.RestoreAreaMouseSafe(1, 1, 25, 80, loop.setupScreenImage);
}

// Back to the bar: no pull-down, Sound selected, its first choice ready for the next opening.
void ResetLoop(MenuLoop& loop) {
  loop.currentMenu = 0;
  loop.currentChoice = 1;
  loop.menuKey.clear();
  loop.widestChoice = 0;
  loop.choiceCount = 0;
}

void SetUpPointer(Game& game) {
  ServiceLibrary& lib = game.lib;
  lib.MouseSetWindow(4, 7, 21, 74);
  int function = 15, unused = 0, horizontal = 3, vertical = 3;  // 3 mickeys per 8 pixels
  lib.MouseCall(function, unused, horizontal, vertical);
  switch (game.DisplayClass) {
    case kDisplayCga:
    case kDisplayEgaColor:
    case kDisplayVgaColor: lib.MouseSetTextCursor(15, -2); break;
    case kDisplayMonochrome:
    case kDisplayHercules:
    case kDisplayEgaMono:
      // A monochrome monitor shows 77h like 07h, so a pointer that only sets the foreground
      // would vanish over the window's normal text; inverting the foreground on a white
      // background shows it in reverse there and as normal text on the reverse bar.
      lib.MouseSetTextCursor(-2, 7);
      break;
    default: break;  // the driver's own pointer
  }
  lib.MouseSetPosition(560, 10);
  lib.MouseShow();
}

// First-letter search: cycles through the choices whose first character is the key's.
void SearchFirstLetter(Game& game, MenuLoop& loop) {
  const char k = UpperCase(loop.menuKey[0]);
  const int menu = loop.currentMenu;
  auto startsWithKey = [&](int choice) {
    const std::string& text = Choice(game, menu, choice);
    return !text.empty() && text[0] == k;
  };
  auto sweepFrom = [&](int choice) {
    while (!startsWithKey(choice) && choice < loop.choiceCount) ++choice;
    return choice;
  };
  int choice = loop.currentChoice + 1;
  if (choice > loop.choiceCount) choice = 1;
  choice = sweepFrom(choice);
  if (!startsWithKey(choice)) choice = sweepFrom(1);
  if (startsWithKey(choice)) loop.currentChoice = choice;
}

void StepUp(Game& game, MenuLoop& loop) {
  // With no choice highlighted (the pointer left the choices) Up goes to the last choice.
  if (loop.currentChoice <= 1) {
    loop.currentChoice = loop.choiceCount;
    return;
  }
  do {
    --loop.currentChoice;
  } while (IsSeparator(game, loop.currentMenu, loop.currentChoice) && loop.currentChoice > 1);
}

void StepDown(Game& game, MenuLoop& loop) {
  if (loop.currentChoice >= loop.choiceCount) {
    loop.currentChoice = 1;
    return;
  }
  do {
    ++loop.currentChoice;
  } while (IsSeparator(game, loop.currentMenu, loop.currentChoice) &&
           loop.currentChoice < loop.choiceCount);
}

void HandleMouse(Game& game, MenuLoop& loop) {
  ServiceLibrary& lib = game.lib;
  int buttons = 0, count = 0, x = 0, y = 0;
  lib.MouseGetPresses(1, buttons, count, x, y);
  if (count == 0) {
    int held = 0;
    lib.MouseGetState(x, y, held);
  }
  loop.pointerRow = y / 8 + 1;
  loop.pointerColumn = x / 8 + 1;
  const int row = loop.pointerRow, column = loop.pointerColumn;
  const bool moved = row != loop.previousPointerRow || column != loop.previousPointerColumn;

  if ((moved || count != 0) && buttons != 0) {
    const int choice = row - kPullDownTop;
    if (choice >= 1 && choice <= loop.choiceCount && column > loop.pullDownLeft &&
        column <= loop.pullDownRight) {
      loop.currentChoice = IsSeparator(game, loop.currentMenu, choice) ? 0 : choice;
    } else if (row == kMenuBarRow) {
      loop.currentChoice = 0;
      const int menu = MenuTitleAt(game, column);
      if (menu >= 0 && (!PullDownOpen(loop) || menu != loop.currentMenu)) {
        loop.currentMenu = menu;
        OpenPullDown(game, loop);
      }
    } else {
      loop.currentChoice = 0;
    }
    UpdateHighlight(game, loop);
    loop.dragging = true;
  } else if (buttons == 0 && loop.dragging) {
    loop.dragging = false;
    if (row - kPullDownTop >= 1 && column > loop.pullDownLeft && column < loop.pullDownRight) {
      loop.menuKey = std::string(1, kReturn);
    } else {
      loop.currentChoice = 1;
      UpdateHighlight(game, loop);
    }
  } else if (buttons == 2) {
    loop.menuKey = std::string(1, kEscape);
  }
  loop.previousPointerRow = row;
  loop.previousPointerColumn = column;
}

// Return on the highlighted choice: refused with two tones, or applied. After Hi-Lite the
// pull-down stays open; after every other choice the bar comes back.
void ChooseHighlighted(Game& game, MenuLoop& loop) {
  const int menu = loop.currentMenu, choice = loop.currentChoice;
  if (Unavailable(game, menu, choice)) {
    // The refusal sounds whatever the Sound setting; the second tone follows the first.
    game.lib.Sound(670, kRefusalToneTicks);
    game.lib.Sound(965, kRefusalToneTicks);
    return;
  }
  ApplyMenuChoice(game, menu, choice);
  if (menu == kPlayersMenu && choice == 1) {
    // The prompt draws with plain writes: with the pointer up, the driver would later put back
    // the cell it saved before the box and leave a hole in it.
    if (HasMouse(game.colorScheme.window.mouseFlag)) game.lib.MouseHide();
    AskPlayAgainstComputer(game);
    if (HasMouse(game.colorScheme.window.mouseFlag)) game.lib.MouseShow();
  }
  if (choice == kHiLiteChoice && IsColorMenu(menu)) {
    ShowHiLiteMark(game, menu, game.colorScheme.window.highlightAttr);
    return;
  }
  RestoreSetupImage(game, loop);
  ResetLoop(loop);
}

// One-character keys. Returns true when the menu is left.
bool HandleCharacter(Game& game, MenuLoop& loop) {
  const char key = loop.menuKey[0];
  if (key == kEscape) {
    const bool wasOpen = PullDownOpen(loop);
    RestoreSetupImage(game, loop);
    if (!wasOpen) return true;
    ResetLoop(loop);
    return false;
  }
  if (!PullDownOpen(loop)) return false;
  if (key == kReturn) {
    ChooseHighlighted(game, loop);
  } else {
    SearchFirstLetter(game, loop);
    UpdateHighlight(game, loop);
  }
  return false;
}

void HandleExtendedKey(Game& game, MenuLoop& loop) {
  const int scan = static_cast<uint8_t>(loop.menuKey[1]);
  const bool open = PullDownOpen(loop);
  switch (scan) {
    case kScanUp:
      if (open) StepUp(game, loop);
      break;
    case kScanDown:
      if (open) StepDown(game, loop);
      break;
    case kScanHome:
      if (open) loop.currentChoice = 1;
      break;
    case kScanEnd:
      if (open) loop.currentChoice = loop.choiceCount;
      break;
    case kScanLeft:
    case kScanRight:
      loop.currentMenu = (loop.currentMenu + (scan == kScanLeft ? kMenuCount - 1 : 1)) % kMenuCount;
      loop.currentChoice = 1;
      loop.previousChoice = 1;
      OpenPullDown(game, loop);
      break;
    default: break;
  }
  UpdateHighlight(game, loop);
}

}  // namespace

void OpenSetupMenu(Game& game) {
  DrawMenuWindow(game);
  RunMenu(game);
}

int MenuTitleLeft(const Game& game, int menu) {
  int left = 7;
  for (int m = 0; m < menu; ++m) left += static_cast<int>(game.MenuTable[0][m].size()) + 2;
  return left;
}

int MenuTitleAt(const Game& game, int column) {
  // Title m's zone runs from just after the previous zone to the column right of its last
  // letter; the first zone starts at column 1.
  for (int m = 0; m < 9; ++m) {
    const int zoneEnd = MenuTitleLeft(game, m) + static_cast<int>(game.MenuTable[0][m].size());
    if (column <= zoneEnd) return m;
  }
  return -1;
}

void DrawMenuWindow(Game& game) {
  ServiceLibrary& lib = game.lib;
  const ScreenScheme& screen = game.colorScheme.screen;
  lib.DrawFilledBox(screen.setupFillAttr, kBoxDoubleHorizontal, screen.accentAttr, 0, kSetupTop,
                    kSetupLeft, kSetupBottom, kSetupRight);
  std::string bar(72, ' ');
  size_t position = 2;  // title 0 at the bar's third character, column 7
  for (int m = 0; m < 9; ++m) {
    const std::string& title = game.MenuTable[0][m];
    bar.replace(position, std::min(title.size(), bar.size() - position), title);
    position = std::min(bar.size(), position + title.size() + 2);
  }
  lib.PrintAt(bar, 0, kMenuBarRow, kMenuBarLeft, game.colorScheme.window.menuBarAttr);
  for (int m = 0; m < 9; ++m) {
    const size_t blank = game.MenuTable[0][m].find(' ');
    if (blank == std::string::npos) continue;
    lib.PrintAt(std::string(1, kBarLetters[m]), 0, kMenuBarRow,
                MenuTitleLeft(game, m) + static_cast<int>(blank), screen.hotLetterAttr);
  }
}

void MarkUnavailableChoices(Game& game) {
  MenuMarks& marks = game.MenuUnavailable;
  auto mark = [&](int menu, int first, int last) {
    for (int row = first; row <= last; ++row) marks[row][menu] = 1;
  };
  mark(0, 7, 10);   // the four highest points values
  mark(4, 1, 1);    // Up
  mark(4, 4, 4);    // Zel
  mark(4, 6, 7);    // Alpha, Ascii
  mark(5, 1, 7);    // every Reference choice but Registration
  mark(6, 2, 12);   // the listing: only "Save..." can be chosen
  mark(7, 5, 6);    // Five, Six
  mark(8, 4, 4);    // Reels
  mark(8, 7, 7);    // Chart
  mark(8, 10, 10);  // Ref.
  if (UsesMonoScheme(game.DisplayClass)) {
    for (int menu = kBellsMenu; menu <= kTrimMenu; ++menu) mark(menu, 1, 9);
    return;
  }
  for (int item = 1; item <= 3; ++item) {
    // A colour value that names no choice (index 0) marks nothing: row 0 holds the title.
    const int row = game.colorChoiceIndex[item];
    if (row >= 1 && row <= 7) marks[row][item] = game.hiLiteFlags[item] == 8 ? 1 : 0;
  }
}

void RunMenu(Game& game) {
  ServiceLibrary& lib = game.lib;
  const bool mouse = HasMouse(game.colorScheme.window.mouseFlag);
  if (mouse) SetUpPointer(game);
  MarkUnavailableChoices(game);
  lib.SetCursorVisible(false);

  MenuLoop loop;
  lib.SaveAreaMouseSafe(1, 1, 25, 80, loop.setupScreenImage);
  ResetLoop(loop);

  for (;;) {
    // Every pass reads the keyboard; an empty read is where the machine may idle.
    loop.menuKey = lib.InKey();
    if (mouse) HandleMouse(game, loop);

    if (!PullDownOpen(loop) && !loop.menuKey.empty()) {
      const std::string upper(1, UpperCase(loop.menuKey[0]));
      const size_t hot = loop.menuKey.size() == 1 ? HOT_LETTERS.find(upper) : std::string::npos;
      if (hot != std::string::npos) {
        loop.currentMenu = static_cast<int>(hot);
        OpenPullDown(game, loop);
        loop.menuKey.clear();
        UpdateHighlight(game, loop);
      }
    }

    if (loop.menuKey.size() == 1) {
      if (HandleCharacter(game, loop)) {
        if (HasMouse(game.colorScheme.window.mouseFlag)) lib.MouseHide();
        return;
      }
    } else if (loop.menuKey.size() == 2) {
      HandleExtendedKey(game, loop);
    }

    loop.previousChoice = loop.currentChoice;
    loop.lastMenu = loop.currentMenu;
  }
}

void OpenPullDown(Game& game, MenuLoop& loop) {
  ServiceLibrary& lib = game.lib;
  const WindowScheme& scheme = game.colorScheme.window;
  const int menu = loop.currentMenu;

  // Rows 2 .. old count + 7 from the saved image take away the old pull-down and title highlight.
  lib.RestoreAreaMouseSafe(2, 1, loop.choiceCount + 7, 80,
                           std::span<const uint16_t>(loop.setupScreenImage).subspan(80));

  loop.lastMenu = menu;
  const int left = MenuTitleLeft(game, menu);
  const int titleLength = static_cast<int>(game.MenuTable[0][menu].size());
  lib.FillAreaAttributeMouseSafe(kMenuBarRow, left, kMenuBarRow, left + titleLength - 1,
                                 scheme.menuBarAttr + 15);

  loop.choiceCount = 0;
  loop.widestChoice = 0;
  for (int row = 1; row < kMenuRows && !Choice(game, menu, row).empty(); ++row) {
    loop.choiceCount = row;
    loop.widestChoice =
        std::max(loop.widestChoice, static_cast<int>(Choice(game, menu, row).size()));
  }
  loop.pullDownLeft = left;
  loop.pullDownRight = left + loop.widestChoice + 2;

  const int inner = loop.widestChoice + 2;
  PrintAtMouseSafe(game, kPullDownTop, left, Line(kTopLeft, inner, kHorizontal, kTopRight),
                   scheme.frameAttr);
  for (int u = 1; u <= loop.choiceCount; ++u) {
    const int row = kPullDownTop + u;
    if (IsSeparator(game, menu, u)) {
      PrintAtMouseSafe(game, row, left, Line(kTeeLeft, inner, kHorizontal, kTeeRight),
                       scheme.frameAttr);
      continue;
    }
    PrintAtMouseSafe(game, row, left, Line(kLeftChar, inner, ' ', kLeftChar), scheme.frameAttr);
    PrintAtMouseSafe(game, row, left + 2, Choice(game, menu, u),
                     Unavailable(game, menu, u) ? scheme.unavailableAttr : scheme.textAttr);
  }
  PrintAtMouseSafe(game, loop.choiceCount + kPullDownTop + 1, left,
                   Line(kBottomLeft, inner, kHorizontal, kBottomRight), scheme.frameAttr);

  if (menu == kSaveMenu) ShowSaveListing(game);
  if (IsColorMenu(menu)) ShowHiLiteMark(game, menu, scheme.textAttr);
}

void UpdateHighlight(Game& game, MenuLoop& loop) {
  if (!PullDownOpen(loop)) return;
  const WindowScheme& scheme = game.colorScheme.window;
  const int left = loop.pullDownLeft + 1, right = loop.pullDownRight;
  const int previous = loop.previousChoice;
  if (previous >= 1 && previous <= loop.choiceCount) {
    const int attr =
        Unavailable(game, loop.currentMenu, previous) ? scheme.unavailableAttr : scheme.textAttr;
    game.lib.FillAreaAttributeMouseSafe(previous + kPullDownTop, left, previous + kPullDownTop,
                                        right, attr);
  }
  const int current = loop.currentChoice;
  if (current >= 1 && current <= loop.choiceCount) {
    const int attr = Unavailable(game, loop.currentMenu, current) ? scheme.unavailableHighlightAttr
                                                                  : scheme.highlightAttr;
    game.lib.FillAreaAttributeMouseSafe(current + kPullDownTop, left, current + kPullDownTop, right,
                                        attr);
  }
}

void ShowHiLiteMark(Game& game, int menu, int attr) {
  static constexpr int kMarkColumn[] = {0, 24, 31, 38};
  if (!IsColorMenu(menu)) return;
  const bool marked = game.hiLiteFlags[menu] == 8 ||
                      (menu == kTrimMenu && game.CurrentSetup[kTrimSetup] == "White");
  PrintAtPointerHidden(game, marked ? std::string(1, kCheckMark) : std::string(" "), 14,
                       kMarkColumn[menu], attr);
}

void ShowSaveListing(Game& game) {
  struct Listed {
    int item;
    int row;
  };
  static constexpr Listed kListing[] = {
      {kSoundSetup, 7},    {kBellsSetup, 8},  {kTitleSetup, 9},
      {kTrimSetup, 10},    {kReelsSetup, 12}, {kDirectionSetup, 13},
      {kPlayersSetup, 15}, {kGameSetup, 16},  {kPointsSetup, 17},
  };
  constexpr size_t kRoom = 10;  // columns 62..71, up to the pull-down's right frame
  for (const Listed& listed : kListing) {
    std::string value = game.CurrentSetup[listed.item];
    if (listed.item == kPlayersSetup && PlaysAgainstComputer(game.playAgainstComputer))
      value = "Two C";
    if (value.size() > kRoom) value.resize(kRoom);
    PrintAtPointerHidden(game, value, listed.row, 62, game.colorScheme.window.unavailableAttr);
  }
}

}  // namespace doralu
