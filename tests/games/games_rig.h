#pragma once
// A small emulated PC with the service library and one game's state, filled with what the games
// read: the display's screen scheme, the strips, score rows and setup values.
// Keys come from a scripted host that hands them over when the program waits for one.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/state/color_scheme.h"
#include "core/state/game_state.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "support/game_rig.h"
#include "support/keys.h"

namespace doralu::testing {

class ScriptedHost : public pc::Host {
 public:
  // Keys handed over one at a time when the program waits for a key (or polls for one, with
  // deliverOnPoll); each after skipPolls idle polls.
  std::deque<uint16_t> keys;
  bool deliverOnPoll = false;
  int skipPolls = 0;
  std::vector<pc::Tone> tones;
  // Emulated time after which the program is switched off, so a wait that never ends fails.
  uint64_t limitUs = 4 * 3600'000'000ull;

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    const bool waitsForKey = request.keyRead == pc::KeyRead::Blocking ||
                             (deliverOnPoll && request.keyRead == pc::KeyRead::NoWait);
    if (machine.nowUs() > limitUs) throw pc::PowerOff{4};
    if (waitsForKey && !keys.empty()) {
      if (polls_++ >= skipPolls) {
        polls_ = 0;
        machine.PressKey(keys.front());
        keys.pop_front();
        return;
      }
    }
    if (request.keyRead == pc::KeyRead::Blocking && keys.empty()) throw pc::PowerOff{3};
    if (request.wakeAtUs != pc::kNever && request.wakeAtUs > machine.nowUs()) {
      machine.AdvanceTo(request.wakeAtUs);
    } else {
      machine.AdvanceTo(machine.nowUs() + 1000);
    }
  }
  void PlayTone(const pc::Tone& tone) override { tones.push_back(tone); }

 private:
  int polls_ = 0;
};

inline pc::MachineConfig ConfigFor(pc::Adapter adapter, uint32_t startSeconds = 12 * 3600) {
  pc::MachineConfig config;
  config.adapter = adapter;
  config.egaMemoryKB = HasEgaBios(adapter) ? 256 : 0;
  config.mousePresent = false;
  config.startSecondsSinceMidnight = startSeconds;
  return config;
}

struct GameRig : MachineRig<ScriptedHost> {
  explicit GameRig(pc::Adapter adapter = pc::Adapter::Vga, uint32_t startSeconds = 12 * 3600)
      : MachineRig(ConfigFor(adapter, startSeconds)) {
    lib.SelectTextMode();
    Fill(adapter);
  }

  // The display's screen scheme (the games read no other colours), then the tables and setup
  // values a game start leaves.
  void Fill(pc::Adapter adapter) {
    const int displayClass = DisplayClassOf(adapter);
    game.DisplayClass = static_cast<int16_t>(displayClass);
    SetScreenScheme(game, displayClass, ConfigFor(adapter).egaMemoryKB);
    game.CurrentSetup = {"Off", "Red", "Gold", "Gold", "Num", "Down", "One", "One", "50", ""};
    game.GameSetup = game.CurrentSetup;
    game.playerCount = 1;
    game.currentPlayer = 1;
    game.playAgainstComputer.assign(1, 'N');  // (a plain = "N" trips a false -Wrestrict in GCC 12)
    for (int p = 1; p <= 6; ++p) game.scoreRows[p] = static_cast<int16_t>(3 * p + 3);
    // Blank, "0", blank, blank, "1", ... "9", blank.
    for (int r = 1; r <= 3; ++r) {
      for (int cell = 1; cell <= kReelCells; ++cell) {
        game.ReelStrip[r][cell] = static_cast<int16_t>(cell % 3 == 2 ? '0' + cell / 3 : ' ');
      }
    }
    lib.FillSequence(game.DelayTable, 0, kDelayTableSize);  // as the game start fills it
    game.reelPos = {0, 5, 5, 5};
    game.spinStep = 1;
  }

  // Writes the three stopped symbols straight into the payline cells.
  void SetPayline(std::string_view digits, int attr = 0x0F) {
    for (int k = 0; k < 3; ++k) {
      lib.PrintAt(std::string(3, digits[k]), 0, 13, 18 + 10 * k, attr);
    }
  }
};

}  // namespace doralu::testing
