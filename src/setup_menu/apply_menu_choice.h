#pragma once
// Carrying out one chosen cell of the menu table: the setup value it writes, the dialogue it
// opens, and the consistency rules that follow every choice.

namespace doralu {

struct Game;

void ApplyMenuChoice(Game& game, int currentMenu, int currentChoice);

}  // namespace doralu
