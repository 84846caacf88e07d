#pragma once
// A small emulated PC with the game state the Setup menu works on, and a host that plays a
// script of input actions: each time the program reads the keyboard and finds it empty, the
// next action runs (a key, a mouse move, or a check of the screen at that moment).

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"
#include "setup_menu/setup_menu.h"
#include "state/built_in_data.h"
#include "state/color_scheme.h"
#include "state/game_state.h"
#include "state/screen.h"
#include "support/game_rig.h"
#include "support/keys.h"

namespace doralu::testing {

// A printable character as the keyboard delivers it (the scan code does not matter here).
inline uint16_t CharKey(char c) {
  return static_cast<uint8_t>(c);
}

struct MenuSetupOptions {
  pc::Adapter adapter = pc::Adapter::Vga;
  bool mouse = false;
  std::string directory = ".";
};

// The state a game start leaves for the Setup menu: display probed, colour scheme, text mode,
// built-in tables, the display's default setup values and the colour marks of F2.
class MenuFixture : public MachineRig<ScriptedHost> {
 public:
  explicit MenuFixture(MenuSetupOptions options = {}) : MachineRig(ConfigFor(options)) {
    // Every read of the keyboard takes the next step; a polling loop may still run on a held
    // mouse button for a few passes once the script is used up.
    host.deliverOnPoll = true;
    host.readsAfterScript = 200;
    Game& g = game;
    bool present = false;
    lib.MouseReset(present);
    g.DisplayClass = static_cast<int16_t>(lib.ProbeDisplayClass());
    SetWindowScheme(g, g.DisplayClass);
    g.colorScheme.window.mouseFlag = present ? -1 : 0;
    g.egaMemoryKB = static_cast<int16_t>(lib.SurveyVideoSystem().egaMemoryKB);
    InitScreenMode(g);
    SetScreenScheme(g, g.DisplayClass, g.egaMemoryKB);
    ReadBuiltInData(g);

    const bool mono = IsMonochrome(g.DisplayClass);
    g.CurrentSetup = {"On",
                      mono ? "Mono" : "Red",
                      mono ? "Mono \xFB" : "Gold",
                      mono ? "Mono" : "Gold",
                      "Num",
                      "Down",
                      "One",
                      "One",
                      "50",
                      ""};
    g.GameSetup = g.CurrentSetup;
    g.bellColor = mono ? 7 : 4;
    g.titleColor = mono ? 15 : 6;
    g.trimColor = mono ? 7 : 6;
    if (mono) g.hiLiteFlags[2] = 8;
    g.playerCount = 1;
    g.currentPlayer = 1;
    g.reelChanged = "0";
    PrepareColorMarks(g);
  }

  static pc::MachineConfig ConfigFor(const MenuSetupOptions& options) {
    pc::MachineConfig config;
    config.adapter = options.adapter;
    config.mousePresent = options.mouse;
    config.directory = options.directory;
    if (!HasEgaBios(options.adapter)) config.egaMemoryKB = 0;
    return config;
  }

  // Script steps.
  void Key(uint16_t keyWord) { host.Key(keyWord); }
  void Keys(std::initializer_list<uint16_t> keyWords) { host.Keys(keyWords); }
  void Type(std::string_view text) {
    for (char c : text) Key(CharKey(c));
  }
  // The pointer onto a text cell with the given buttons held.
  void Mouse(int row, int column, uint8_t buttons) { host.Mouse(row, column, buttons); }
  // A check run when the program next waits for input.
  void Then(std::function<void()> check) { host.Then(std::move(check)); }

  // Runs the Setup menu through the script. False when the script ran out before the menu was
  // left, or when steps were left over after it.
  bool RunSetupMenu() {
    try {
      OpenSetupMenu(game);
    } catch (const pc::PowerOff&) {
      return false;
    }
    return host.ScriptDone();
  }
};

}  // namespace doralu::testing
