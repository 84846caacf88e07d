#pragma once
// An emulated PC with a test's host attached, the service library on it and one fresh game: the
// set-up every rig above the services starts from. What the rig then fills in (display,
// colours, tables, setup values) is its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "pc/host.h"
#include "pc/machine.h"
#include "services/service_library.h"
#include "state/color_scheme.h"
#include "state/game_state.h"
#include "state/screen.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/scripted_host.h"

namespace doralu::testing {

// The display class the start-up's probe finds on each adapter (what ProbeDisplayClass answers,
// without the emulated time its port polling costs).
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
  return 0;
}

// Adapters with the EGA BIOS, whose video memory the start-up's survey reports.
inline bool HasEgaBios(pc::Adapter adapter) {
  return adapter == pc::Adapter::EgaMono || adapter == pc::Adapter::Ega ||
         adapter == pc::Adapter::VgaMono || adapter == pc::Adapter::Vga;
}

template <class Host>
struct MachineRig {
  explicit MachineRig(const pc::MachineConfig& config) : machine(config), lib(machine), game(lib) {
    machine.SetHost(&host);
  }
  ~MachineRig() { machine.SetHost(nullptr); }
  MachineRig(const MachineRig&) = delete;
  MachineRig& operator=(const MachineRig&) = delete;

  // The screen, one cell of it and a run of its characters as they stand now.
  pc::TextScreen Screen() const { return Snapshot(machine); }
  pc::Cell CellAt(int row, int column) const { return Screen().cells[row - 1][column - 1]; }
  std::string TextAt(int row, int column, int count) const {
    return RowText(Screen(), row, column, count);
  }

  Host host;  // declared first: the machine calls it until the rig is gone
  pc::Machine machine;
  ServiceLibrary lib;
  Game game;
};

// The PC of a game rig: the adapter (with the EGA BIOS's 256 KB where it has one), no mouse
// driver, the emulated current directory and the time of day at power-on.
inline pc::MachineConfig ConfigFor(pc::Adapter adapter, std::string directory = ".",
                                   uint32_t startSeconds = 12 * 3600) {
  pc::MachineConfig config;
  config.adapter = adapter;
  config.egaMemoryKB = HasEgaBios(adapter) ? 256 : 0;
  config.mousePresent = false;
  config.directory = std::move(directory);
  config.startSecondsSinceMidnight = startSeconds;
  return config;
}

// A game on an emulated PC for the scripted host, its display set up the way the start-up does
// it (window scheme, text mode, screen scheme, the display's colour numbers).
struct GameRig : MachineRig<ScriptedHost> {
  // The rest of the game state as fresh as at the start of a game start.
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
  // A game under way on `adapter`: the tables and setup values filled (FillTables).
  explicit GameRig(pc::Adapter adapter = pc::Adapter::Vga, uint32_t startSeconds = 12 * 3600)
      : GameRig(ConfigFor(adapter, ".", startSeconds)) {
    FillTables();
  }

  // The strips, score rows, delay table and setup values of one player's game of Game 1.
  void FillTables() {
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
