// The effects of single menu choices and the consistency rules that follow them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "setup_menu/apply_menu_choice.h"

namespace doralu::testing {
namespace {

// One table row: prepare a game, apply some choices, inspect it. check must be set, because
// RunCases calls it without testing it first.
struct ChoiceCase {
  const char* name;
  // May be null, which leaves the fixture's starting values.
  std::function<void(Game&)> before;         // state before the choices
  std::vector<std::pair<int, int>> choices;  // (menu, choice), applied in order
  std::function<void(const Game&)> check;
};

// Each case gets a new fixture, but the choices within a case act on the same Game, so a later
// choice sees what the earlier ones did. The toggle cases depend on that.
void RunCases(const std::vector<ChoiceCase>& cases, MenuSetupOptions options = {}) {
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f(options);
    if (c.before) c.before(f.game);
    for (auto [menu, choice] : c.choices) ApplyMenuChoice(f.game, menu, choice);
    c.check(f.game);
  }
}

// Menu 0 holds sound (1 and 2), points (from 4 for 50 up to 10 for 50000) and game (12 and 13).
// Menu 4 holds direction and reel sets, menu 7 the players.
TEST(ApplyMenuChoice, SetupValues) {
  RunCases({
      {"Off",
       nullptr,
       {{0, 2}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kSoundSetup], "Off"); }},
      {"On",
       [](Game& g) { g.CurrentSetup[kSoundSetup] = "Off"; },
       {{0, 1}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kSoundSetup], "On"); }},
      {"points",
       nullptr,
       {{0, 6}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kPointsSetup], "500"); }},
      {"50000 points",
       nullptr,
       {{0, 10}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kPointsSetup], "50000"); }},
      {"Game 2 stores Two",
       nullptr,
       {{0, 13}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kGameSetup], "Two");
         // An ordinary choice writes CurrentSetup only. The Zel rule is the exception that also
         // writes GameSetup.
         EXPECT_EQ(g.GameSetup[kGameSetup], "One");
       }},
      {"Game 1 stores One",
       [](Game& g) { g.CurrentSetup[kGameSetup] = "Two"; },
       {{0, 12}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kGameSetup], "One"); }},
      {"direction",
       nullptr,
       {{4, 1}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kDirectionSetup], "Up"); }},
      {"the same reel set again still counts as a change",
       nullptr,
       {{4, 5}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kReelsSetup], "Num");
         // reelChanged is the text "1" or "0", not a number, and picking the set already in use
         // sets it too.
         EXPECT_EQ(g.reelChanged, "1");
       }},
      {"Alpha",
       nullptr,
       {{4, 6}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kReelsSetup], "Alpha");
         EXPECT_EQ(g.reelChanged, "1");
       }},
      {"separators and choice 0 change nothing",
       nullptr,
       {{0, 3}, {0, 0}, {4, 8}, {7, 0}},
       [](const Game& g) {
         // This comparison works because the fixture starts with both copies equal.
         EXPECT_EQ(g.CurrentSetup, g.GameSetup);
         EXPECT_EQ(g.reelChanged, "0");
       }},
  });
}

// The name and playerCount must change together, since both record the number of players.
TEST(ApplyMenuChoice, Players) {
  RunCases({
      {"Two clears the computer opponent",
       [](Game& g) { g.playAgainstComputer = "Y"; },
       {{7, 2}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kPlayersSetup], "Two");
         EXPECT_EQ(g.playerCount, 2);
         EXPECT_EQ(g.playAgainstComputer, "");
       }},
      {"Six",
       [](Game& g) { g.playAgainstComputer = "N"; },
       {{7, 6}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kPlayersSetup], "Six");
         EXPECT_EQ(g.playerCount, 6);
         // An earlier "N" is cleared just like a "Y": with two or more players the answer goes
         // back to empty.
         EXPECT_EQ(g.playAgainstComputer, "");
       }},
      {"One leaves the question to the prompt",
       [](Game& g) {
         g.playAgainstComputer = "Y";
         g.playerCount = 2;
       },
       {{7, 1}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kPlayersSetup], "One");
         EXPECT_EQ(g.playerCount, 1);
         // The old answer survives here; ApplyMenuChoice itself neither asks nor resets it when
         // One is chosen.
         EXPECT_EQ(g.playAgainstComputer, "Y");
       }},
  });
}

// Some reel sets restrict other settings. Zel allows only game One, and Ascii in game One needs at
// least 500 points. The rules hold whichever of the settings involved was chosen last, so the
// cases come at them from both sides.
TEST(ApplyMenuChoice, ReelSetRules) {
  auto ascii = [](Game& g) { g.CurrentSetup[kReelsSetup] = "Ascii"; };
  RunCases({
      {"Zel forces game One in both copies",
       [](Game& g) {
         // Both copies start as "Two" so that the check can tell a forced "One" from an untouched
         // value.
         g.CurrentSetup[kGameSetup] = "Two";
         g.GameSetup[kGameSetup] = "Two";
       },
       {{4, 4}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kGameSetup], "One");
         EXPECT_EQ(g.GameSetup[kGameSetup], "One");
       }},
      {"Game 2 under Zel stays One",
       [](Game& g) { g.CurrentSetup[kReelsSetup] = "Zel"; },
       {{0, 13}},
       [](const Game& g) {
         // The choice of Game 2 has no lasting effect while Zel is set.
         EXPECT_EQ(g.CurrentSetup[kGameSetup], "One");
         EXPECT_EQ(g.GameSetup[kGameSetup], "One");
       }},
      {"Ascii game One raises 50 to 500",
       ascii,
       {{0, 4}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kPointsSetup], "500"); }},
      {"Ascii game One raises 100 to 500",
       ascii,
       {{0, 5}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kPointsSetup], "500"); }},
      {"Ascii game One keeps 1000",
       ascii,
       {{0, 7}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kPointsSetup], "1000"); }},
      {"choosing Ascii raises the points already set",
       nullptr,
       {{4, 7}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kPointsSetup], "500"); }},
      {"Ascii game Two keeps 50",
       [](Game& g) {
         // With game Two the 500 minimum does not apply, so choice 4 keeps its 50.
         g.CurrentSetup[kReelsSetup] = "Ascii";
         g.CurrentSetup[kGameSetup] = "Two";
       },
       {{0, 4}},
       [](const Game& g) { EXPECT_EQ(g.CurrentSetup[kPointsSetup], "50"); }},
  });
}

// A colour number is the base colour plus the menu's flag, 0 or 8: Red 4 with Hi-Lite is 12.
// Choice 9 switches the flag and adds or removes the \xFB mark in the name. hiLiteFlags is indexed
// by menu number: 1 bells, 2 title, 3 trim.
TEST(ApplyMenuChoice, ColoursAndHiLiteOnColour) {
  RunCases({
      {"bells Blue",
       nullptr,
       {{1, 2}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kBellsSetup], "Blue");
         EXPECT_EQ(g.bellColor, 1);
       }},
      {"title White is 7",
       nullptr,
       {{2, 6}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kTitleSetup], "White");
         EXPECT_EQ(g.titleColor, 7);
       }},
      {"trim White is 15", nullptr, {{3, 6}}, [](const Game& g) { EXPECT_EQ(g.trimColor, 15); }},
      {"trim White stays 15 with Hi-Lite on and off",
       nullptr,
       {{3, 6}, {3, 9}, {3, 9}},
       [](const Game& g) {
         // Trim White is already 15, so adding 8 would leave the 0 to 15 range. Hi-Lite therefore
         // changes neither number, flag nor name.
         EXPECT_EQ(g.trimColor, 15);
         EXPECT_EQ(g.hiLiteFlags[3], 0);
         EXPECT_EQ(g.CurrentSetup[kTrimSetup], "White");
       }},
      {"trim Magenta", nullptr, {{3, 7}}, [](const Game& g) { EXPECT_EQ(g.trimColor, 5); }},
      {"Hi-Lite on",
       nullptr,
       {{1, 9}},
       [](const Game& g) {
         EXPECT_EQ(g.hiLiteFlags[1], 8);
         EXPECT_EQ(g.bellColor, 12);
         EXPECT_EQ(g.CurrentSetup[kBellsSetup], "Red \xFB");
       }},
      {"Hi-Lite twice restores text and number",
       nullptr,
       {{2, 9}, {2, 9}},
       [](const Game& g) {
         EXPECT_EQ(g.hiLiteFlags[2], 0);
         EXPECT_EQ(g.titleColor, 6);
         EXPECT_EQ(g.CurrentSetup[kTitleSetup], "Gold");
       }},
      {"a colour chosen under Hi-Lite is bright, its name plain",
       nullptr,
       {{1, 9}, {1, 5}},
       [](const Game& g) {
         EXPECT_EQ(g.hiLiteFlags[1], 8);
         // Green is 2, and the flag still in force makes it 10. The new name replaces the marked
         // one, so from here the flag, not the text, tells that Hi-Lite is on.
         EXPECT_EQ(g.bellColor, 10);
         EXPECT_EQ(g.CurrentSetup[kBellsSetup], "Green");
       }},
      {"Hi-Lite off then finds no mark to remove",
       nullptr,
       {{1, 9}, {1, 5}, {1, 9}},
       [](const Game& g) {
         EXPECT_EQ(g.hiLiteFlags[1], 0);
         // Switching off must go by the flag: 10 - 8 = 2, with the unmarked name left whole.
         EXPECT_EQ(g.bellColor, 2);
         EXPECT_EQ(g.CurrentSetup[kBellsSetup], "Green");
       }},
      {"a mark at the very start of the value",
       [](Game& g) {
         // Normally a blank precedes the mark and goes with it, as in "Red \xFB". Here nothing
         // precedes it, so removal must cope with position 0 and leave an empty text.
         g.CurrentSetup[kBellsSetup] = "\xFB";
         g.hiLiteFlags[1] = 8;
         g.bellColor = 12;
       },
       {{1, 9}},
       [](const Game& g) {
         EXPECT_EQ(g.CurrentSetup[kBellsSetup], "");
         EXPECT_EQ(g.bellColor, 4);
       }},
      {"a bells choice leaves title and trim alone",
       nullptr,
       {{1, 3}},
       [](const Game& g) {
         EXPECT_EQ(g.titleColor, 6);
         EXPECT_EQ(g.trimColor, 6);
         EXPECT_EQ(g.CurrentSetup[kTitleSetup], "Gold");
       }},
  });
}

// On monochrome displays the colour menus have no effect on names or numbers.
TEST(ApplyMenuChoice, ColourChoicesChangeNothingOffTheColourDisplays) {
  for (pc::Adapter adapter : {pc::Adapter::Mda, pc::Adapter::VgaMono}) {
    SCOPED_TRACE(static_cast<int>(adapter));
    MenuFixture f({.adapter = adapter});
    Game& g = f.game;
    // Taken before any choice, because all nine choices run on this one game.
    const SetupValues before = g.CurrentSetup;
    const int bells = g.bellColor, title = g.titleColor, trim = g.trimColor;
    for (int menu = 1; menu <= 3; ++menu) {
      // Two colours, then Hi-Lite once per menu. A second 9 could undo the first and hide a
      // change.
      for (int choice : {2, 6, 9}) ApplyMenuChoice(g, menu, choice);
    }
    EXPECT_EQ(g.CurrentSetup, before);
    EXPECT_EQ(g.bellColor, bells);
    EXPECT_EQ(g.titleColor, title);
    EXPECT_EQ(g.trimColor, trim);
  }
}

}  // namespace
}  // namespace doralu::testing
