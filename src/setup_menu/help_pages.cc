// The help pages in their framed box inside the Setup window, six lines of 57 characters at a
// time, paged with the cursor keys; and the notice page, shown over the Setup window without a
// box. Both wait for Esc and leave their drawing for the menu to remove.

#include "setup_menu/help_pages.h"

#include <algorithm>

#include "services/service_library.h"
#include "setup_menu/menu_pages.h"
#include "state/game_state.h"
#include "state/keys.h"

namespace doralu {

namespace {

constexpr int kTextTop = 7, kTextLeft = 8, kTextRight = 64;
constexpr int kHintRow = 15, kHintLeft = 9, kHintRight = 62;

void DrawHelpBox(Game& game) {
  const ScreenScheme& screen = game.colorScheme.screen;
  game.lib.DrawFilledBox(screen.windowFillAttr, kBoxSingle, screen.windowFrameAttr, 0, 6, 6, 13,
                         65);
}

// Lines helpTop .. helpTop + helpRows - 1 of the page into the box, from its first row.
void ShowLines(Game& game, std::span<const std::string> lines, int helpTop, int helpRows) {
  game.lib.LocateCursor(kTextTop, kTextLeft);
  game.lib.ShowTextWindow(lines.subspan(helpTop - 1, helpRows), helpRows, 1, kHelpLineWidth,
                          game.colorScheme.screen.windowTextAttr);
}

void WaitForEsc(Game& game) {
  do {
    ReadKey(game);
  } while (game.lastScanCode != kScanEsc);
}

bool ShowPagedPage(Game& game, const HelpPage& page) {
  ServiceLibrary& lib = game.lib;
  const int total = static_cast<int>(page.lines.size());
  DrawHelpBox(game);
  int helpTop = 1, helpRows = kHelpBoxRows;
  for (;;) {
    if (helpTop == 1) {
      lib.LocateCursor(kHintRow, kHintLeft);
      lib.PrintAtCursorMouseSafe(kHelpHint, 15);
    } else {
      lib.ClearArea(kHintRow, kHintLeft, kHintRow, kHintRight, KEEP_ATTRIBUTES);
    }
    ShowLines(game, page.lines, helpTop, helpRows);

    // Keys that cannot move the page are waited past without redrawing.
    bool moved = false;
    while (!moved) {
      ReadKey(game);
      moved = true;
      switch (game.lastScanCode) {
        case kScanDown:
          if (helpTop > total - kHelpBoxRows) {
            moved = false;
            break;
          }
          helpRows = kHelpBoxRows;
          ++helpTop;
          break;
        case kScanUp:
          helpTop = std::max(1, helpTop - 1);
          helpRows = std::min(kHelpBoxRows, total - helpTop + 1);
          break;
        case kScanPgUp:
          helpRows = kHelpBoxRows;
          if (page.pagesBackToTop) {
            if (helpTop >= 7) helpTop -= 6;
            if (helpTop <= 6) helpTop = 1;
          } else {
            helpTop = std::max(1, helpTop - 6);
          }
          break;
        case kScanPgDn:
          if (helpTop > total - kHelpBoxRows) {
            moved = false;
            break;
          }
          helpRows = kHelpBoxRows;
          helpTop += 6;
          if (total - helpTop <= 5) {
            // A short last page: its remaining lines over blank rows.
            lib.ClearArea(kTextTop, kTextLeft, kTextTop + kHelpBoxRows - 1, kTextRight,
                          KEEP_ATTRIBUTES);
            helpRows = total - helpTop + 1;
          }
          break;
        case kScanHome:
          helpRows = kHelpBoxRows;
          helpTop = 1;
          break;
        case kScanEnd:
          helpRows = kHelpBoxRows;
          helpTop = total - 5;
          break;
        case kScanEsc:
          if (HasMouse(game.colorScheme.window.mouseFlag)) lib.MouseShow();
          return true;
        default: break;
      }
    }
  }
}

}  // namespace

bool ShowHelpPage(Game& game, int choice) {
  const HelpPage page = HelpPageOf(choice);
  if (page.lines.empty()) return false;
  if (page.paged) return ShowPagedPage(game, page);
  DrawHelpBox(game);
  ShowLines(game, page.lines, 1, kHelpBoxRows);
  WaitForEsc(game);
  return false;
}

void ShowNoticePage(Game& game) {
  game.lib.LocateCursor(5, 7);
  game.lib.ShowTextWindow(NoticePageLines(), kNoticeLines, 1, kNoticeLineWidth, 7);
  WaitForEsc(game);
}

}  // namespace doralu
