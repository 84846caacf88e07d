// The handle beside the cabinet, at rest (knob up) and pulled (knob down), and the bracket it
// hangs in.

#include <string_view>

#include "cabinet/cabinet.h"
#include "services/service_library.h"
#include "state/game_state.h"

namespace doralu {

namespace {

constexpr std::string_view kKnob = "\xDB";
constexpr std::string_view kShaft = "\xBA";

}  // namespace

void DrawHandleAtRest(Game& game) {
  const int attr = game.colorScheme.screen.handleAttr;
  game.lib.PrintAt(kKnob, 0, 14, 72, attr);
  for (int row = 15; row <= 18; ++row) game.lib.PrintAt(kShaft, 0, row, 72, attr);
  game.lib.PrintAt("\xCD\xBC", 0, 19, 71, attr);
}

void DrawHandlePulled(Game& game) {
  const int attr = game.colorScheme.screen.handleAttr;
  game.lib.PrintAt(kKnob, 0, 22, 72, attr);
  for (int row = 20; row <= 21; ++row) game.lib.PrintAt(kShaft, 0, row, 72, attr);
  game.lib.PrintAt("\xBB", 0, 19, 72, attr);
}

void DrawHandleBracket(Game& game, int trimColor) {
  const int attr = trimColor + game.colorScheme.screen.backgroundAttr;
  game.lib.PrintAt("\xCD\xCD\xBB", 0, 13, 71, attr);
  for (int row = 14; row <= 22; ++row) game.lib.PrintAt(kShaft, 0, row, 73, attr);
  game.lib.PrintAt("\xCD\xCD\xBC", 0, 23, 71, attr);
}

}  // namespace doralu
