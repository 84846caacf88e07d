#include "core/color_scheme.h"

#include "core/game_state.h"

namespace doralu {

void SetWindowScheme(Game& /*game*/, int /*displayClass*/) {}
void SetScreenScheme(Game& /*game*/, int /*displayClass*/, int /*egaMemoryKB*/) {}
void ReconcileColors(Game& /*game*/, int /*displayClass*/) {}
void PrepareColorMarks(Game& /*game*/) {}

}  // namespace doralu
