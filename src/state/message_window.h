#pragma once
// The framed message window: a long text wrapped into a framed, shadowed window over the
// screen, and taken away again with exactly what was underneath put back.

#include <string_view>

namespace doralu {

struct Game;
struct WindowScheme;

// A text opens the window (top frame on the cursor row, `width` text columns per line); an
// empty text closes the open window. Only frameAttr and textAttr of the scheme are used.
void ShowMessageWindow(Game& game, std::string_view text, int width, const WindowScheme& scheme);

}  // namespace doralu
