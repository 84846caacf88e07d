#pragma once
// An emulated PC with a test's host attached, the service library on it and one fresh game: the
// set-up every rig above the services starts from. What the rig then fills in (display,
// colours, tables, setup values) is its own.

#include <cstdint>
#include <string>

#include "core/state/game_state.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "services/service_library.h"
#include "support/screen.h"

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

}  // namespace doralu::testing
