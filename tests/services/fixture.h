#pragma once
// A fresh emulated PC and service library per test, with helpers to read cells straight from
// video memory and to script keys.

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "pc/machine.h"
#include "pc/regs.h"
#include "services/service_library.h"
#include "support/screen.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace doralu::testing {

struct Lab {
  explicit Lab(pc::MachineConfig config = {}) : machine(config), lib(machine) {
    host.deliverOnPoll = true;  // every read of the keyboard takes the next key
    machine.SetHost(&host);
  }
  ScriptedHost host;  // declared first: the machine calls it until the lab is gone
  pc::Machine machine;
  ServiceLibrary lib;

  // Cell of a page in video memory at segment (B800h colour, B000h monochrome), 80 columns.
  pc::Cell CellAt(int row, int col, int page = 0, uint16_t segment = 0xB800) {
    uint32_t a = (static_cast<uint32_t>(segment) << 4) + static_cast<uint32_t>(page) * 0x1000 +
                 static_cast<uint32_t>((row - 1) * 160 + (col - 1) * 2);
    return {machine.ReadByte(a), machine.ReadByte(a + 1)};
  }
  // A page of video memory as a screen, for the 1-based checks of support/screen.h.
  pc::TextScreen Page(int page = 0, uint16_t segment = 0xB800) {
    pc::TextScreen screen;
    for (int r = 1; r <= pc::kRows; ++r) {
      for (int c = 1; c <= pc::kColumns; ++c)
        screen.cells[r - 1][c - 1] = CellAt(r, c, page, segment);
    }
    return screen;
  }
  void PutCell(int row, int col, uint8_t ch, uint8_t attr, int page = 0,
               uint16_t segment = 0xB800) {
    uint32_t a = (static_cast<uint32_t>(segment) << 4) + static_cast<uint32_t>(page) * 0x1000 +
                 static_cast<uint32_t>((row - 1) * 160 + (col - 1) * 2);
    machine.WriteByte(a, ch);
    machine.WriteByte(a + 1, attr);
  }
  // Fills rows top..bottom of page 0 with a recognisable pattern: character 'A' + (row + col)
  // % 26, attribute row.
  void Pattern(int top, int bottom, uint16_t segment = 0xB800) {
    for (int r = top; r <= bottom; ++r)
      for (int c = 1; c <= 80; ++c)
        PutCell(r, c, static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(r), 0,
                segment);
  }
  pc::Regs Int(uint8_t vector, pc::Regs r) {
    machine.Interrupt(vector, r);
    return r;
  }
  void SetCursor(int row, int col, int page = 0) {
    pc::Regs r;
    r.ax = 0x0200;
    r.setBh(static_cast<uint8_t>(page));
    r.setDh(static_cast<uint8_t>(row - 1));
    r.setDl(static_cast<uint8_t>(col - 1));
    Int(0x10, r);
  }
  void SetActivePage(int page) {
    pc::Regs r;
    r.ax = static_cast<uint16_t>(0x0500 | page);
    Int(0x10, r);
  }
  uint32_t Ticks() {
    pc::Regs r;
    r = Int(0x1A, r);
    return (static_cast<uint32_t>(r.cx) << 16) | r.dx;
  }
};

inline pc::MachineConfig InDirectory(const TempDir& dir, pc::DiskFaults faults = {}) {
  pc::MachineConfig c;
  c.directory = dir.path();
  c.faults = faults;
  return c;
}

inline pc::MachineConfig WithAdapter(pc::Adapter a) {
  pc::MachineConfig c;
  c.adapter = a;
  return c;
}

}  // namespace doralu::testing
