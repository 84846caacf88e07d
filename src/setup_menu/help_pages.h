#pragma once
// The Help menu's pages in their framed box, paged with the cursor keys, and the Reference
// menu's notice page.

namespace doralu {

struct Game;

// Shows the page of Help choice `choice` until Esc. Returns true when a paged page was left by
// Esc (the caller then skips its consistency rules); false otherwise.
bool ShowHelpPage(Game& game, int choice);

// Shows the 17-line notice page over the Setup window until Esc.
void ShowNoticePage(Game& game);

}  // namespace doralu
