// The seven display adapters and their video BIOS (INT 10h) in the two text modes the system
// uses: 80 x 25 colour (mode 3, and the 40-column modes 0-2) at B800h and 80 x 25 monochrome
// (mode 7) at B000h. Each card has video memory only where the real one has it (MDA 4 KB
// repeated through B0000h-B7FFFh, Hercules 32 KB there plus 32 KB at B8000h once enabled on
// port 3BFh, CGA 16 KB repeated through B8000h-BFFFFh, EGA/VGA a 32 KB text window at the
// monitor's address), answers the status ports the way that card does (3DAh bit 0 with the
// colour display's retrace, 3BAh bit 7 toggling only on a Hercules card) and answers only the
// BIOS calls its BIOS has: EGA information and font information from the EGA and VGA BIOS, the
// display combination code from the VGA BIOS. Graphics modes and the CRT controller's
// registers are left out: the system never uses them.

#include <algorithm>

#include "pc/devices.h"

namespace pc {

namespace {

constexpr FarPtr kInt10{kBiosSegment, 0xF065};

// Display timing from the emulated clock. Colour: 262 lines of 64 us, 200 of them shown, each
// shown line blank for its last 19 us; vertical retrace in lines 224-239.
uint8_t ColourStatus(uint64_t now) {
  uint64_t pos = now % (262 * 64);
  uint64_t line = pos / 64, inLine = pos % 64;
  bool blank = line >= 200 || inLine >= 45;
  bool vretrace = line >= 224 && line < 240;
  return static_cast<uint8_t>(0xF0 | (blank ? 0x01 : 0) | (vretrace ? 0x08 : 0));
}

// Monochrome: lines of 54 us, blank for the last 10 us. A Hercules card shows its vertical sync
// in bit 7 (low 6 ms of every 20 ms frame); the other monochrome cards hold bit 7 still.
uint8_t MonoStatus(uint64_t now, bool hercules) {
  bool hblank = now % 54 >= 44;
  uint8_t value = 0x70 | (hblank ? 0x01 : 0) | (hblank ? 0 : 0x08);
  bool bit7 = hercules ? (now % 20000) < 14000 : true;
  return static_cast<uint8_t>(value | (bit7 ? 0x80 : 0));
}

struct Geometry {
  uint32_t base;  // page 0
  uint16_t columns;
  uint16_t pageSize;
};

Geometry CurrentGeometry(Machine& m) {
  auto& mem = m.devices().mem;
  return Geometry{VideoBase(m), std::max<uint16_t>(mem.GetWord(bda::kColumns), 1),
                  mem.GetWord(bda::kPageSize)};
}

uint32_t CellAddress(const Geometry& g, int page, int row, int column) {
  return g.base + static_cast<uint32_t>(page) * g.pageSize +
         static_cast<uint32_t>(row * g.columns + column) * 2;
}

uint16_t CursorOf(Machine& m, int page) {
  return m.devices().mem.GetWord(bda::kCursorPos + (page & 7) * 2);
}

void SetCursorOf(Machine& m, int page, int row, int column) {
  m.devices().mem.SetWord(bda::kCursorPos + (page & 7) * 2,
                          static_cast<uint16_t>((row << 8) | (column & 0xFF)));
  VideoChanged(m);
}

void WriteCell(Machine& m, uint32_t a, uint16_t cell) {
  m.WriteWord(a, cell);
}

// AH=06h/07h: scroll the window (top, left)-(bottom, right) of the active page by lines rows;
// 0 lines blanks it.
void ScrollWindow(Machine& m, const Regs& r, bool up) {
  Geometry g = CurrentGeometry(m);
  int page = m.devices().mem.Get(bda::kActivePage);
  int top = r.ch(), left = r.cl(), bottom = r.dh(), right = r.dl();
  int maxColumn = g.columns - 1;
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, maxColumn);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  int lines = r.al() == 0 || r.al() >= height ? height : r.al();
  uint16_t blank = static_cast<uint16_t>(0x20 | (r.bh() << 8));
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int from = up ? row + lines : row - lines;
    bool fromInside = up ? from <= bottom : from >= top;
    for (int c = left; c <= right; ++c) {
      uint16_t cell = fromInside ? VideoReadCell(m, CellAddress(g, page, from, c)) : blank;
      WriteCell(m, CellAddress(g, page, row, c), cell);
    }
  }
}

// AH=0Eh: teletype output on page BH, moving the cursor, scrolling at the bottom.
void Teletype(Machine& m, Regs& r) {
  auto& d = m.devices();
  Geometry g = CurrentGeometry(m);
  int page = r.bh() & 7;
  uint16_t pos = CursorOf(m, page);
  int row = pos >> 8, col = pos & 0xFF;
  switch (r.al()) {
    case 0x07: StartTone(m, 896, 4, 220000); return;
    case 0x08: col = std::max(col - 1, 0); break;
    case 0x0A: ++row; break;
    case 0x0D: col = 0; break;
    default: {
      uint32_t a = CellAddress(g, page, row, col);
      m.WriteByte(a, r.al());
      if (++col >= g.columns) {
        col = 0;
        ++row;
      }
    }
  }
  if (row >= kRows) {
    row = kRows - 1;
    Regs s;
    s.ax = 0x0601;
    s.bx = static_cast<uint16_t>(VideoReadCell(m, CellAddress(g, page, row, 0)) & 0xFF00);
    s.cx = 0;
    s.dx = static_cast<uint16_t>(((kRows - 1) << 8) | (g.columns - 1));
    uint8_t saved = d.mem.Get(bda::kActivePage);
    d.mem.Set(bda::kActivePage, static_cast<uint8_t>(page));
    ScrollWindow(m, s, true);
    d.mem.Set(bda::kActivePage, saved);
  }
  SetCursorOf(m, page, row, col);
}

// INT 10h: video BIOS.
void Int10(Machine& m, Regs& r) {
  auto& d = m.devices();
  auto& v = d.video;
  switch (r.ah()) {
    case 0x00:  // set video mode (bit 7 of AL keeps the memory)
      VideoSetMode(m, r.al());
      break;
    case 0x01:  // set cursor shape: CH start line, CL end line
      d.mem.Set(bda::kCursorShape + 1, r.ch());
      d.mem.Set(bda::kCursorShape, r.cl());
      VideoChanged(m);
      break;
    case 0x02:  // set cursor position of page BH to row DH, column DL
      SetCursorOf(m, r.bh(), r.dh(), r.dl());
      break;
    case 0x03:  // get cursor position of page BH and the cursor shape
      r.dx = CursorOf(m, r.bh());
      r.cx = d.mem.GetWord(bda::kCursorShape);
      break;
    case 0x05: {  // select active display page
      Geometry g = CurrentGeometry(m);
      if (r.al() >= v.pages()) break;
      d.mem.Set(bda::kActivePage, r.al());
      d.mem.SetWord(bda::kPageOffset, static_cast<uint16_t>(r.al() * g.pageSize));
      VideoChanged(m);
      break;
    }
    case 0x06:  // scroll window up
    case 0x07:  // scroll window down
      ScrollWindow(m, r, r.ah() == 0x06);
      break;
    case 0x08: {  // read character and attribute at the cursor of page BH
      Geometry g = CurrentGeometry(m);
      uint16_t pos = CursorOf(m, r.bh());
      r.ax = VideoReadCell(m, CellAddress(g, r.bh() & 7, pos >> 8, pos & 0xFF));
      break;
    }
    case 0x09:    // write character AL and attribute BL CX times at the cursor of page BH
    case 0x0A: {  // write character AL CX times, attributes kept
      Geometry g = CurrentGeometry(m);
      uint16_t pos = CursorOf(m, r.bh());
      uint32_t a = CellAddress(g, r.bh() & 7, pos >> 8, pos & 0xFF);
      for (uint16_t i = 0; i < r.cx; ++i, a += 2) {
        m.WriteByte(a, r.al());
        if (r.ah() == 0x09) m.WriteByte(a + 1, r.bl());
      }
      break;
    }
    case 0x0B:  // set colour palette: BH = 0 sets the border from BL
      if (r.bh() == 0 && !v.mono()) {
        v.border = r.bl() & 0x0F;
        VideoChanged(m);
      }
      break;
    case 0x0E:  // teletype output
      Teletype(m, r);
      break;
    case 0x0F:  // get video mode: AL mode, AH columns, BH active page
      r.setAl(d.mem.Get(bda::kVideoMode));
      r.setAh(static_cast<uint8_t>(d.mem.GetWord(bda::kColumns)));
      r.setBh(d.mem.Get(bda::kActivePage));
      break;
    case 0x10:  // palette registers (EGA/VGA BIOS)
      if (!v.egaOrVga()) break;
      if (r.al() == 0x01) {  // set the border (overscan) colour to BH
        v.border = r.bh() & 0x0F;
        VideoChanged(m);
      } else if (r.al() == 0x03) {  // BL = 0: bright backgrounds, BL = 1: blinking
        v.blink = r.bl() != 0;
        uint8_t control = d.mem.Get(bda::kModeControl);
        d.mem.Set(bda::kModeControl, v.blink ? (control | 0x20) : (control & ~0x20));
        VideoChanged(m);
      }
      break;
    case 0x11:  // character generator (EGA/VGA BIOS); AL = 30h: font information
      if (!v.egaOrVga() || r.al() != 0x30) break;
      r.cx = d.mem.Get(bda::kCharHeight);
      r.setDl(d.mem.Get(bda::kRows));
      r.es = 0xC000;
      r.bp = static_cast<uint16_t>(0x1000 + r.bh() * 0x100);
      break;
    case 0x12:  // alternate select (EGA/VGA BIOS); BL = 10h: EGA information
      if (!v.egaOrVga() || r.bl() != 0x10) break;
      r.setBh(v.mono() ? 1 : 0);
      r.setBl(static_cast<uint8_t>(std::clamp<int>(v.egaMemoryKB / 64, 1, 4) - 1));
      r.setCh(0);
      r.setCl(d.mem.Get(bda::kEgaSwitches) & 0x0F);
      break;
    case 0x1A:  // display combination code (VGA BIOS)
      if (!v.vga()) break;
      if (r.al() == 0x00) {
        r.setBl(v.mono() ? 0x07 : 0x08);
        r.setBh(0);
        r.setAl(0x1A);
      } else if (r.al() == 0x01) {
        r.setAl(0x1A);
      }
      break;
    default: break;  // not in this BIOS: registers come back unchanged
  }
}

}  // namespace

int Video::pages() const {
  switch (adapter) {
    case Adapter::Mda:
    case Adapter::Hercules: return 1;  // the monochrome BIOS knows one page
    case Adapter::Cga: return 4;
    default: return 8;
  }
}

std::optional<uint32_t> Video::Map(uint32_t a) const {
  bool low = a >= 0xB0000 && a < 0xB8000, high = a >= 0xB8000 && a < 0xC0000;
  switch (adapter) {
    case Adapter::Mda:
      if (low) return 0xB0000 + (a & 0xFFF);
      break;
    case Adapter::Hercules:
      if (low || (high && (herculesConfig & 0x02))) return a;
      break;
    case Adapter::Cga:
      if (high) return 0xB8000 + (a & 0x3FFF);
      break;
    case Adapter::EgaMono:
    case Adapter::VgaMono:
      if (low) return a;
      break;
    case Adapter::Ega:
    case Adapter::Vga:
      if (high) return a;
      break;
  }
  return std::nullopt;
}

uint16_t VideoReadCell(Machine& m, uint32_t a) {
  auto& d = m.devices();
  auto ch = d.video.Map(a), at = d.video.Map(a + 1);
  return static_cast<uint16_t>((ch ? d.mem.Get(*ch) : 0xFF) | ((at ? d.mem.Get(*at) : 0xFF) << 8));
}

uint32_t VideoBase(Machine& m) {
  return m.devices().mem.Get(bda::kVideoMode) == 7 ? 0xB0000 : 0xB8000;
}

void VideoChanged(Machine& m) {
  auto& d = m.devices();
  ++d.video.version;
  if (d.video.firstChangeUs == kNever) d.video.firstChangeUs = d.clock.us;
}

void VideoSetMode(Machine& m, uint8_t mode) {
  auto& d = m.devices();
  auto& v = d.video;
  bool keep = mode & 0x80;
  mode &= 0x7F;
  if (v.mono() ? mode != 7 : mode > 3) return;  // a mode this card cannot show
  MouseRemovePointer(m);
  uint16_t columns = mode <= 1 ? 40 : 80;
  uint16_t pageSize = columns == 40 ? 0x800 : 0x1000;
  d.mem.Set(bda::kVideoMode, mode);
  d.mem.SetWord(bda::kColumns, columns);
  d.mem.SetWord(bda::kPageSize, pageSize);
  d.mem.SetWord(bda::kPageOffset, 0);
  for (int p = 0; p < 8; ++p) d.mem.SetWord(bda::kCursorPos + p * 2, 0);
  d.mem.SetWord(bda::kCursorShape, v.mono() ? 0x0B0C : 0x0607);
  d.mem.Set(bda::kActivePage, 0);
  d.mem.SetWord(bda::kCrtPort, v.mono() ? 0x3B4 : 0x3D4);
  d.mem.Set(bda::kModeControl, static_cast<uint8_t>(0x28 | (columns == 80 ? 0x01 : 0)));
  if (v.egaOrVga()) {
    d.mem.Set(bda::kRows, kRows - 1);
    d.mem.Set(bda::kCharHeight, v.vga() ? 16 : 14);
    d.mem.Set(bda::kEgaInfo, static_cast<uint8_t>(0x60 | (v.mono() ? 0x02 : 0)));
    // Switch setting: enhanced colour display, or monochrome as the primary display.
    d.mem.Set(bda::kEgaSwitches, v.mono() ? 0x0B : 0x09);
  }
  v.blink = true;
  v.border = 0;
  if (!keep) {
    uint32_t base = VideoBase(m);
    for (int p = 0; p < v.pages(); ++p)
      for (uint32_t i = 0; i < pageSize; i += 2) {
        auto at = v.Map(base + p * pageSize + i);
        if (!at) continue;
        d.mem.Set(*at, 0x20);
        d.mem.Set(*at + 1, 0x07);
      }
  }
  VideoChanged(m);
}

static uint8_t StatusAt(const Video& v, uint16_t port, uint64_t us) {
  switch (port) {
    case 0x3BA: return v.mono() ? MonoStatus(us, v.adapter == Adapter::Hercules) : 0xFF;
    case 0x3DA: return v.mono() ? 0xFF : ColourStatus(us);
    default: return 0xFF;
  }
}

// The next moment after now at which the status byte differs from value: the edges of the
// display's lines and horizontal blanking are the only moments it can change (a Hercules
// frame edge is seen at the next line edge). 0 when it does not change within 300 lines.
static uint64_t NextStatusChange(const Video& v, uint16_t port, uint64_t now, uint8_t value) {
  // The other card's status port is not there and never changes; looking for its edges line by
  // line would cost the host 600 probes for every read (the display probe reads 3BAh many
  // times on a colour card).
  if ((port == 0x3BA) != v.mono()) return 0;
  uint64_t line = v.mono() ? 54 : 64, blankAt = v.mono() ? 44 : 45;
  uint64_t base = now / line * line;
  for (int k = 0; k < 300; ++k, base += line)
    for (uint64_t t : {base + blankAt, base + line})
      if (t > now && StatusAt(v, port, t) != value) return t;
  return 0;
}

uint8_t VideoPortRead(Machine& m, uint16_t port) {
  auto& d = m.devices();
  auto& v = d.video;
  uint64_t now = d.clock.Now();
  uint8_t value = StatusAt(v, port, now);
  if (port != 0x3BA && port != 0x3DA) return value;
  // A status port polled without a change: the poll costs the time to the next change (a port
  // that never changes costs only its bus cycle).
  if (v.statusPort == port && v.statusValue == value) {
    uint64_t next = NextStatusChange(v, port, now, value);
    if (next > now && next - now <= 2000) ChargeComputing(m, next - now);
  }
  v.statusPort = port;
  v.statusValue = value;
  return value;
}

bool VideoPortWrite(Machine& m, uint16_t port, uint8_t value) {
  auto& d = m.devices();
  auto& v = d.video;
  switch (port) {
    case 0x3B8:  // MDA / Hercules mode control: bit 5 blink
      if (v.adapter != Adapter::Mda && v.adapter != Adapter::Hercules) return false;
      break;
    case 0x3D8:  // CGA mode control: bit 5 blink
      if (v.adapter != Adapter::Cga) return false;
      break;
    case 0x3D9:  // CGA colour select: the border in text modes
      if (v.adapter != Adapter::Cga) return false;
      v.border = value & 0x0F;
      VideoChanged(m);
      return true;
    case 0x3BF:  // Hercules configuration switch: bit 0 graphics, bit 1 the upper 32 KB
      if (v.adapter != Adapter::Hercules) return false;
      v.herculesConfig = value & 0x03;
      return true;
    default: return false;
  }
  d.mem.Set(bda::kModeControl, value);
  v.blink = value & 0x20;
  VideoChanged(m);
  return true;
}

void InstallVideo(Machine& m) {
  RegisterService(m, kInt10, [&m](Regs& r) { Int10(m, r); });
  SetVector(m, 0x10, kInt10);
  VideoSetMode(m, m.devices().video.mono() ? 7 : 3);
}

}  // namespace pc
