/*
 * Both functions share one library wait and differ only in whether lastScanCode keeps the key or
 * ends at 0; shift flags and character are dropped.
 */
#include "state/keys.h"

#include "services/service_library.h"
#include "state/game_state.h"

namespace doralu {
namespace {

constexpr int kHiddenCursor = 0x1600;

}  // namespace

void ReadKey(Game& game) {
  int shiftFlags = 0, scanCode = 0, charCode = 0;
  game.lib.WaitKey(kHiddenCursor, 0, 1, 1, shiftFlags, scanCode, charCode);
  game.lastScanCode = static_cast<int16_t>(scanCode);
}

void WaitAnyKey(Game& game) {
  ReadKey(game);
  game.lastScanCode = 0;
}

}  // namespace doralu
