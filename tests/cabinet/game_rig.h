#pragma once
// A small emulated PC with the service library and one game on it, set up for a display class
// the way the start-up does it (window scheme, text mode, screen scheme, the display's colour
// numbers), plus a host that types scripted keys whenever the program waits for one and lets
// simulated time jump to whatever the program waits for.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/state/color_scheme.h"
#include "core/state/game_state.h"
#include "core/state/screen.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "support/game_rig.h"
#include "support/keys.h"

namespace doralu::testing {

// Presses the scripted keys one at a time when the program reads an empty keyboard, keeping
// the screen as it stood at each of those moments. A key wait beyond the script is a fault of
// the code under test: the machine is switched off.
class ScriptedHost : public pc::Host {
 public:
  static constexpr int kUnscriptedWait = 97;

  std::deque<uint16_t> keys;
  std::vector<pc::TextScreen> screensAtKeyWait;
  // Runs at each key wait before the key is typed: what the user does while a box waits.
  std::function<void()> onKeyWait;

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    if (request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait) {
      screensAtKeyWait.push_back(Snapshot(machine));
      if (onKeyWait) onKeyWait();
      if (keys.empty()) throw pc::PowerOff{kUnscriptedWait};
      machine.PressKey(keys.front());
      keys.pop_front();
      return;
    }
    if (request.wakeAtUs != pc::kNever) machine.AdvanceTo(request.wakeAtUs);
  }
  void PlayTone(const pc::Tone&) override {}
};

inline pc::MachineConfig ConfigFor(pc::Adapter adapter, std::string directory = ".") {
  pc::MachineConfig config;
  config.adapter = adapter;
  config.directory = std::move(directory);
  return config;
}

struct GameRig : MachineRig<ScriptedHost> {
  explicit GameRig(const pc::MachineConfig& config) : MachineRig(config) {
    const int displayClass = DisplayClassOf(config.adapter);
    game.DisplayClass = static_cast<int16_t>(displayClass);
    game.egaMemoryKB = static_cast<int16_t>(HasEgaBios(config.adapter) ? config.egaMemoryKB : 0);
    SetWindowScheme(game, displayClass);
    InitScreenMode(game);
    if (IsColorDisplay(displayClass)) {
      game.bellColor = 4, game.titleColor = 6, game.trimColor = 6;
    } else {
      game.bellColor = 7, game.titleColor = 15, game.trimColor = 7;
    }
    SetScreenScheme(game, displayClass, game.egaMemoryKB);
  }
};

}  // namespace doralu::testing
