/*
 * Accepts a message window request and returns at once, drawing nothing.
 */
#include "setup_menu/message_window.h"

namespace doralu {

void ShowMessageWindow(Game&, std::string_view, int, const WindowScheme&) {}

}  // namespace doralu
