#include "setup_menu/setup_menu.h"

namespace doralu {

void OpenSetupMenu(Game&) {}

}  // namespace doralu
