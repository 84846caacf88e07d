#pragma once
// The library's own helpers for reaching text video memory and the PC's services.
//
// Two addressing groups find video memory differently. The BIOS-geometry group asks the video
// BIOS for the columns and the active page on every call and takes the segment from the CRT
// controller port kept at 463h (B4h: monochrome at B000h, otherwise B800h); it guards against
// snow only on a CGA. The fixed-geometry group uses 80 columns and 4 KB pages and takes the
// segment from the equipment word's initial video mode, decided once; it guards on every colour
// adapter. A guarded access waits for the end of any retrace in progress, then for the start of
// the next one, and touches the cell with interrupts off.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "pc/machine.h"
#include "pc/regs.h"
#include "services/service_library.h"

namespace doralu {

// Where one screen operation works: the linear address of the page's first cell, the row
// stride in bytes, and whether each access waits for the retrace (and on which port).
struct ScreenTarget {
  uint32_t base = 0xB8000;
  int stride = 160;
  bool guard = false;
  uint16_t statusPort = 0x3DA;

  uint32_t CellAddress(int row, int column) const {
    return base + static_cast<uint32_t>((row - 1) * stride + (column - 1) * 2);
  }
};

// The library's name buffer for DOS calls: up to 79 bytes and a zero.
inline constexpr int kNameBufferSize = 80;

struct ServiceAccess {
  // Bit 0 of the status port: the display is blank (a retrace), video memory may be touched.
  static constexpr uint8_t kRetraceBit = 0x01;
  // A status port that never changes would otherwise hold the guard for ever; after this many
  // reads the access goes ahead unguarded. A CGA toggles bit 0 every scan line.
  static constexpr uint32_t kRetracePollLimit = 65536;

  // Video BIOS function 0Fh: mode in AL, columns in AH, active page in BH.
  static pc::Regs VideoMode(pc::Machine& m);
  // Video BIOS function 12h, BL = 10h (EGA information): an EGA or VGA BIOS answers by
  // changing BL (memory), and gives the monitor in BH and the switches in CL.
  static pc::Regs EgaInformation(pc::Machine& m);
  static bool EgaBiosAnswers(pc::Machine& m);
  // Video BIOS function 1Ah, AL = 0: a VGA BIOS answers with 1Ah in AL, the display in BL.
  static pc::Regs DisplayCombination(pc::Machine& m);
  static bool CrtIsMonochrome(pc::Machine& m);  // 463h holds B4h
  // Video BIOS functions 01h (cursor start and end lines in CH, CL) and 02h (the cursor of a
  // page, 1-based row and column).
  static void SetCursorShape(pc::Machine& m, uint16_t shape);
  static void SetCursorPosition(pc::Machine& m, int page, int row, int column);
  // Video BIOS function 03h: the cursor of a page, row in DH and column in DL (0-based).
  static pc::Regs CursorPosition(pc::Machine& m, int page);

  // BIOS-geometry group on page 0, on the active page, or on a given page.
  static ScreenTarget BiosGeometry(pc::Machine& m, bool activePage);
  static ScreenTarget BiosGeometryOnPage(pc::Machine& m, int page);
  // Fixed-geometry group; the caller has checked that page is 0..3. Inline, so that a screen
  // routine of the group keeps the target's fields in registers (a reel step asks for it).
  static ScreenTarget FixedGeometry(ServiceLibrary& lib, int page) {
    if (!lib.fixedDecided_) DecideFixedSegment(lib);
    ScreenTarget t;
    t.base = (static_cast<uint32_t>(lib.fixedSegment_) << 4) + static_cast<uint32_t>(page) * 0x1000;
    t.stride = 160;
    t.guard = lib.fixedSegment_ == 0xB800;
    t.statusPort = static_cast<uint16_t>(lib.machine_.PeekWord(0x40, 0x63) + 6);
    return t;
  }
  static void DecideFixedSegment(ServiceLibrary& lib);

  // One access to video memory, inside the retrace when the target asks for the guard. A
  // template, so no callable is wrapped and allocated for every cell the library touches.
  template <typename F>
  static void Access(pc::Machine& m, const ScreenTarget& t, F&& access) {
    if (!t.guard) {
      access();
      return;
    }
    // The end of any retrace in progress, then the start of the next, with interrupts off from
    // the first reading on: the interrupts' flag is all the emulated PC keeps of them.
    m.DisableInterrupts();
    m.WaitForPortEdge(t.statusPort, kRetraceBit, kRetracePollLimit);
    access();
    m.EnableInterrupts();
  }
  // A run of accesses made as one (a GuardedRun of `accesses` accesses whose first does them
  // all): inside the first access's retrace when the target asks for the guard, with the waits
  // of the others taken together after it.
  template <typename F>
  static void AccessRun(pc::Machine& m, const ScreenTarget& t, uint32_t accesses, F&& access) {
    if (!t.guard || accesses == 0) {
      if (accesses > 0) access();
      return;
    }
    using Access = std::remove_reference_t<F>;
    m.DisableInterrupts();
    m.WaitForPortEdgesAround(
        t.statusPort, kRetraceBit, kRetracePollLimit, accesses,
        [](void* context) { (*static_cast<Access*>(context))(); }, &access);
    m.EnableInterrupts();
  }
  // count cells from address on, cell(i) giving the i-th's character (low byte) and attribute
  // (high byte; only the characters where keepAttributes), through video memory in blocks of up
  // to a screen row: what count PutCell calls in a row leave, as one piece of the program's
  // activity a block. The caller makes them one run of accesses (AccessRun).
  template <typename Cell>
  static void PutCells(pc::Machine& m, uint32_t address, size_t count, bool keepAttributes,
                       Cell&& cell) {
    constexpr size_t kBlockCells = 80;
    std::array<uint8_t, 2 * kBlockCells> bytes;  // each part filled before it is written
    for (size_t done = 0; done < count;) {
      const size_t part = std::min(count - done, kBlockCells);
      const auto at = address + static_cast<uint32_t>(2 * done);
      const std::span<uint8_t> block(bytes.data(), 2 * part);
      if (keepAttributes) m.ReadBlock(at, block);
      for (size_t i = 0; i < part; ++i) {
        const uint16_t word = cell(done + i);
        bytes[2 * i] = static_cast<uint8_t>(word & 0xFF);
        if (!keepAttributes) bytes[2 * i + 1] = static_cast<uint8_t>(word >> 8);
      }
      m.WriteBlock(at, block);
      done += part;
    }
  }
  // PutCell's rule: KEEP_ATTRIBUTES or below 0 writes the character only.
  static bool KeepsAttributes(int attr) { return attr < 0 || attr == KEEP_ATTRIBUTES; }
  static uint16_t CellWord(int ch, int attr) {
    return static_cast<uint16_t>((ch & 0xFF) | ((attr & 0xFF) << 8));
  }

  // Character and attribute (attr KEEP_ATTRIBUTES or below 0: the character only).
  static void PutCell(pc::Machine& m, const ScreenTarget& t, uint32_t address, int ch, int attr);
  static void PutAttr(pc::Machine& m, const ScreenTarget& t, uint32_t address, int attr);
  static void PutWord(pc::Machine& m, const ScreenTarget& t, uint32_t address, uint16_t word);
  static uint16_t GetWord(pc::Machine& m, const ScreenTarget& t, uint32_t address);

  // Memory test: the word at the address keeps 55AAh (the old word is put back).
  static bool MemoryAnswers(pc::Machine& m, uint16_t segment, uint16_t offset);
  static void PrintAtCursorOn(ServiceLibrary& lib, bool activePage, std::string_view text,
                              int attr);
  // A rectangle's characters (ch) and attributes (attr) rewritten, either left as it is where
  // below 0: each row through video memory in blocks, one access a cell, as one run.
  static void RewriteAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left, int bottom,
                            int right, int ch, int attr);
  static void FillAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left, int bottom,
                         int right, int attr);
  static void SaveAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left, int bottom,
                         int right, std::span<uint16_t> buffer);
  static void RestoreAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left, int bottom,
                            int right, std::span<const uint16_t> buffer);

  // Hides the pointer for the length of a mouse-safe operation when a mouse was found.
  template <typename F>
  static void MouseSafe(ServiceLibrary& lib, F&& work) {
    if (lib.mousePresent) lib.MouseHide();
    work();
    if (lib.mousePresent) lib.MouseShow();
  }
  static pc::Machine& MachineOf(ServiceLibrary& lib) { return lib.machine_; }

  // DOS helpers: vectors (functions 35h and 25h), the disk transfer area, names in the data
  // segment.
  static pc::FarPtr GetVector(pc::Machine& m, uint8_t vector);
  static void SetVector(pc::Machine& m, uint8_t vector, pc::FarPtr handler);
  static void SetDta(pc::Machine& m, uint16_t offset);
  // Copies name and a zero byte to the name buffer; false when it does not fit.
  static bool PutName(ServiceLibrary& lib, std::string_view name);
  static void RegisterHandlers(ServiceLibrary& lib);
};

// A run of guarded accesses with nothing between them that reads the clock, all of them changing
// the screen or none: the first waits for the retrace as Access does, and the waits of the others
// are taken together when the run ends. The emulated time is the same, and the first change to
// the screen still comes after its own wait.
class GuardedRun {
 public:
  GuardedRun(pc::Machine& m, const ScreenTarget& t) : m_(m), first_(t), rest_(t) {
    rest_.guard = false;
  }
  ~GuardedRun() {
    if (!first_.guard || accesses_ < 2) return;
    m_.DisableInterrupts();
    m_.WaitForPortEdges(first_.statusPort, ServiceAccess::kRetraceBit,
                        ServiceAccess::kRetracePollLimit, accesses_ - 1);
    m_.EnableInterrupts();
  }
  GuardedRun(const GuardedRun&) = delete;
  GuardedRun& operator=(const GuardedRun&) = delete;

  // The target of the run's next access, or of the next accesses made as one.
  const ScreenTarget& Next(uint32_t accesses = 1) {
    const bool first = accesses_ == 0;
    accesses_ += accesses;
    return first ? first_ : rest_;
  }

 private:
  pc::Machine& m_;
  ScreenTarget first_, rest_;
  uint32_t accesses_ = 0;
};

}  // namespace doralu
