#pragma once
// The slot machine drawn in text cells: cabinet, trim, bells, title plate, reel window, lower
// cabinet, handle and bracket, the trade-checks box and the first reel band, and the attribute
// repaint of bells, trim and title after the Setup menu.

namespace doralu {

struct Game;

// The whole machine: the black block, title plate, reel window, lower cabinet, bells, trim and
// the "Player" heading.
void DrawCabinet(Game& game);
void DrawTitlePlate(Game& game);
void DrawReelWindowFrame(Game& game);
void DrawLowerCabinet(Game& game);
void DrawBells(Game& game);
void DrawBellBands(Game& game);
void DrawTrim(Game& game);

// The handle at rest, pulled (during a spin), and its bracket in the given trim colour.
void DrawHandleAtRest(Game& game);
void DrawHandlePulled(Game& game);
void DrawHandleBracket(Game& game, int trimColor);

// The Num reel set's trade-checks box in the lower cabinet and the first band of the reels.
void DrawTradeChecksBox(Game& game);
void FillReelWindow(Game& game);

// Attribute repaint after the Setup menu; characters stay (except the bell bands).
void RecolourBells(Game& game);
void RecolourTrim(Game& game);
void RecolourTitle(Game& game);

}  // namespace doralu
