#include "games/statistics.h"

namespace doralu {

void ShowStatistics(Game& /*game*/) {}

}  // namespace doralu
