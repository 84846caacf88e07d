#include "setup_menu/reel_delay.h"

namespace doralu {

void EnterReelDelay(Game&) {}

}  // namespace doralu
