#include "cabinet/cabinet.h"

namespace doralu {

void DrawCabinet(Game&) {}
void DrawTitlePlate(Game&) {}
void DrawReelWindowFrame(Game&) {}
void DrawLowerCabinet(Game&) {}
void DrawBells(Game&) {}
void DrawBellBands(Game&) {}
void DrawTrim(Game&) {}
void DrawHandleAtRest(Game&) {}
void DrawHandlePulled(Game&) {}
void DrawHandleBracket(Game&, int) {}
void DrawTradeChecksBox(Game&) {}
void FillReelWindow(Game&) {}
void RecolourBells(Game&) {}
void RecolourTrim(Game&) {}
void RecolourTitle(Game&) {}

}  // namespace doralu
