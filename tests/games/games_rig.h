#pragma once
// A small emulated PC with the service library and one game's state, filled by hand with what
// the games read: the colour scheme of the display, the strips, score rows and setup values.
// Keys come from a scripted host that hands them over when the program waits for one.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "services/service_library.h"
#include "support/screen.h"

namespace doralu::testing {

// Key words as the BIOS keeps them: scan code high, character low.
inline constexpr uint16_t kEscKey = 0x011B;
inline constexpr uint16_t kEnterKey = 0x1C0D;
inline constexpr uint16_t kSpaceKey = 0x3920;
inline constexpr uint16_t kYKey = 0x1579;
inline constexpr uint16_t kNKey = 0x316E;
inline constexpr uint16_t kF1Key = 0x3B00;
inline constexpr uint16_t kTabKey = 0x0F09;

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
  config.egaMemoryKB = (adapter == pc::Adapter::Ega || adapter == pc::Adapter::EgaMono ||
                        adapter == pc::Adapter::Vga || adapter == pc::Adapter::VgaMono)
                           ? 256
                           : 0;
  config.mousePresent = false;
  config.startSecondsSinceMidnight = startSeconds;
  return config;
}

inline int DisplayClassOf(pc::Adapter adapter) {
  switch (adapter) {
    case pc::Adapter::Mda: return 1;
    case pc::Adapter::Hercules: return 2;
    case pc::Adapter::Cga: return 3;
    case pc::Adapter::EgaMono: return 4;
    case pc::Adapter::Ega: return 5;
    case pc::Adapter::VgaMono: return 6;
    case pc::Adapter::Vga: return 7;
  }
  return 7;
}

struct GameRig {
  explicit GameRig(pc::Adapter adapter = pc::Adapter::Vga, uint32_t startSeconds = 12 * 3600)
      : machine(ConfigFor(adapter, startSeconds)), lib(machine), game(lib) {
    machine.SetHost(&host);
    lib.SelectTextMode();
    Fill(DisplayClassOf(adapter));
  }

  void Fill(int displayClass) {
    game.DisplayClass = static_cast<int16_t>(displayClass);
    ScreenScheme& s = game.colorScheme.screen;
    if (IsColorDisplay(displayClass)) {
      s = {.brightTextAttr = 0x0F,
           .handleAttr = 0x7F,
           .backgroundAttr = 0x70,
           .bottomTrimAttr = 6,
           .currentPlayerAttr = 0x74,
           .panelTextAttr = 0x70,
           .promptAttr = 0x7F,
           .accentAttr = 0x04,
           .windowFrameAttr = 0x4F,
           .windowTextAttr = 0x40,
           .inputFieldAttr = 0x6F,
           .windowFillAttr = 0x44,
           .setupFillAttr = 0x00,
           .hotLetterAttr = 0x64,
           .errorBoxFillAttr = 0x44};
    } else {
      s = {.brightTextAttr = 0x0F,
           .handleAttr = 0x0F,
           .backgroundAttr = 0x00,
           .bottomTrimAttr = 0x70,
           .currentPlayerAttr = 0x0F,
           .panelTextAttr = 0x07,
           .promptAttr = 0x07,
           .accentAttr = 0x07,
           .windowFrameAttr = 0x0F,
           .windowTextAttr = 0x07,
           .inputFieldAttr = 0x70,
           .windowFillAttr = 0x07,
           .setupFillAttr = 0x07,
           .hotLetterAttr = 0x7F,
           .errorBoxFillAttr = 0x00};
    }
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
    for (int i = 0; i < kDelayTableSize; ++i) game.DelayTable[i] = i;
    game.reelPos = {0, 5, 5, 5};
    game.spinStep = 1;
  }

  pc::Cell CellAt(int row, int column) const {
    return Snapshot(machine).cells[row - 1][column - 1];
  }
  std::string TextAt(int row, int column, int count) const {
    return RowText(Snapshot(machine), row, column, count);
  }
  // Writes the three stopped symbols straight into the payline cells.
  void SetPayline(std::string_view digits, int attr = 0x0F) {
    for (int k = 0; k < 3; ++k) {
      lib.PrintAt(std::string(3, digits[k]), 0, 13, 18 + 10 * k, attr);
    }
  }

  ScriptedHost host;
  pc::Machine machine;
  ServiceLibrary lib;
  Game game;
};

// One cell of the screen as it stands now, character and attribute.
inline void ExpectCell(const GameRig& rig, int row, int column, int ch, int attr) {
  expectCell(Snapshot(rig.machine), row, column, ch, attr);
}

}  // namespace doralu::testing
