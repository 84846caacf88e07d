#pragma once
// The seven display adapters, one row each: everything the emulated PC, the rasteriser and the
// options ask about a card. Code asks the row (AdapterTraitsOf), never "is it this adapter".

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

// The seven display kinds the system tells apart.
enum class Adapter : uint8_t {
  Mda,       // IBM monochrome display adapter
  Hercules,  // Hercules monochrome graphics card
  Cga,       // colour graphics adapter
  EgaMono,   // EGA with a monochrome monitor
  Ega,       // EGA with a colour monitor
  VgaMono,   // VGA with a monochrome (analog) monitor
  Vga,       // VGA with a colour (analog) monitor
};

// How the status port's bits follow the display: bit 0 blanking and bit 3 vertical retrace on a
// colour display; bit 0 blanking and bit 3 the dot stream on a monochrome one, where only a
// Hercules card shows its vertical sync (bit 7).
enum class Retrace : uint8_t { Colour, Mono, Hercules };

// Colour display timing: 262 lines of 64 us, 200 of them shown, each shown line blank for its
// last 19 us; vertical retrace in lines 224-239.
struct ColourTiming {
  uint64_t lineUs, blankAtUs, shownLines, lines, retraceFirst, retraceEnd;
  constexpr uint64_t frameUs() const { return lines * lineUs; }
};
inline constexpr ColourTiming kColourTiming{64, 45, 200, 262, 224, 240};

// Monochrome display timing: lines of 54 us, blank for the last 10 us; a Hercules card's
// vertical sync is low for 6 ms of every 20 ms frame.
struct MonoTiming {
  uint64_t lineUs, blankAtUs, syncFrameUs, syncAtUs;
};
inline constexpr MonoTiming kMonoTiming{54, 44, 20000, 14000};

// Which INT 10h functions the card's BIOS answers beyond the common ones: the EGA BIOS's
// palette, font and EGA information calls, and the VGA BIOS's display combination code too.
enum class VideoBios : uint8_t { Mda, Cga, Ega, Vga };

// The card's memory as seen in a 32 KB half of B0000h-BFFFFh: absent, or an address there
// landing at base + (address & mask), so mirrors fold in.
struct MemoryWindow {
  bool present = false;
  uint32_t base = 0, mask = 0;
};

struct AdapterTraits {
  Adapter adapter;
  std::string_view name;  // as the command line and the page's address spell it
  // A monochrome monitor: the attribute decodes to green phosphor's off, normal, intensified,
  // reverse and underline, and the BIOS reports a monochrome display.
  bool monochrome;
  uint8_t biosMode;     // the one text mode of 80 x 25 it starts in (7, or 3 of modes 0-3)
  uint16_t crtPort;     // the CRT controller's index port, as the BIOS data area gives it
  uint16_t statusPort;  // 3BAh or 3DAh; the other one reads FFh
  Retrace retrace;      // how the status port's bits follow the display
  uint16_t modePort;    // the mode control register (3B8h, 3D8h); 0: none
  bool borderPort;      // CGA colour select (3D9h): the border in text modes
  bool configPort;      // Hercules configuration switch (3BFh): the upper 32 KB appears
  std::array<MemoryWindow, 2> memory;  // each 32 KB half; the upper one behind configPort
  uint8_t pages;                       // text pages the BIOS knows
  VideoBios bios;                      // the BIOS calls it answers
  uint8_t charLines;                   // dot lines of the BIOS's character cell
  uint16_t cursorShape;                // the mode set's cursor: start line (high byte), end line
  uint32_t refreshMilliHz;             // the monitor's vertical refresh in text mode
};

namespace traits_detail {
inline constexpr uint32_t kLow = 0xB0000, kHigh = 0xB8000, kHalf = 0x7FFF;
inline constexpr MemoryWindow kNone{};
inline constexpr MemoryWindow kLowHalf{true, kLow, kHalf}, kHighHalf{true, kHigh, kHalf};
}  // namespace traits_detail

// In the order of the enumeration, so a row is found by its adapter's value.
inline constexpr std::array<AdapterTraits, 7> kAdapterTraits = [] {
  using namespace traits_detail;
  return std::array<AdapterTraits, 7>{{
      // MDA: 4 KB repeated through B0000h-B7FFFh.
      {Adapter::Mda,
       "mda",
       true,
       7,
       0x3B4,
       0x3BA,
       Retrace::Mono,
       0x3B8,
       false,
       false,
       {MemoryWindow{true, kLow, 0xFFF}, kNone},
       1,
       VideoBios::Mda,
       14,
       0x0B0C,
       50'000},
      // Hercules: 32 KB at B0000h, and 32 KB at B8000h once port 3BFh allows it.
      {Adapter::Hercules,
       "hercules",
       true,
       7,
       0x3B4,
       0x3BA,
       Retrace::Hercules,
       0x3B8,
       false,
       true,
       {kLowHalf, kHighHalf},
       1,
       VideoBios::Mda,
       14,
       0x0B0C,
       50'000},
      // CGA: 16 KB repeated through B8000h-BFFFFh.
      {Adapter::Cga,
       "cga",
       false,
       3,
       0x3D4,
       0x3DA,
       Retrace::Colour,
       0x3D8,
       true,
       false,
       {kNone, MemoryWindow{true, kHigh, 0x3FFF}},
       4,
       VideoBios::Cga,
       8,
       0x0607,
       60'000},
      // EGA and VGA: a 32 KB text window at the monitor's address.
      {Adapter::EgaMono,
       "ega-mono",
       true,
       7,
       0x3B4,
       0x3BA,
       Retrace::Mono,
       0,
       false,
       false,
       {kLowHalf, kNone},
       8,
       VideoBios::Ega,
       14,
       0x0B0C,
       50'000},
      {Adapter::Ega,
       "ega",
       false,
       3,
       0x3D4,
       0x3DA,
       Retrace::Colour,
       0,
       false,
       false,
       {kNone, kHighHalf},
       8,
       VideoBios::Ega,
       14,
       0x0607,
       60'000},
      {Adapter::VgaMono,
       "vga-mono",
       true,
       7,
       0x3B4,
       0x3BA,
       Retrace::Mono,
       0,
       false,
       false,
       {kLowHalf, kNone},
       8,
       VideoBios::Vga,
       16,
       0x0B0C,
       70'086},
      {Adapter::Vga,
       "vga",
       false,
       3,
       0x3D4,
       0x3DA,
       Retrace::Colour,
       0,
       false,
       false,
       {kNone, kHighHalf},
       8,
       VideoBios::Vga,
       16,
       0x0607,
       70'086},
  }};
}();

constexpr const AdapterTraits& AdapterTraitsOf(Adapter a) {
  return kAdapterTraits[static_cast<size_t>(a)];
}

// The rows really are in the enumeration's order.
static_assert([] {
  for (size_t i = 0; i < kAdapterTraits.size(); ++i)
    if (static_cast<size_t>(kAdapterTraits[i].adapter) != i) return false;
  return true;
}());

}  // namespace pc
