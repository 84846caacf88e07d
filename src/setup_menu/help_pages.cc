#include "setup_menu/help_pages.h"

namespace doralu {

bool ShowHelpPage(Game&, int) {
  return false;
}

void ShowNoticePage(Game&) {}

}  // namespace doralu
