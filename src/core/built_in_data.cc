#include "core/built_in_data.h"

#include "core/game_state.h"

namespace doralu {

void ReadBuiltInData(Game& /*game*/) {}

}  // namespace doralu
