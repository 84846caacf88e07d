#include "setup_menu/apply_menu_choice.h"

namespace doralu {

void ApplyMenuChoice(Game&, int, int) {}

}  // namespace doralu
