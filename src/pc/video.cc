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
#include <array>
#include <cstddef>
#include <cstring>

#include "pc/devices.h"
#include "pc/display_timing.h"
#include "pc/retrace_memo.h"

namespace pc {

namespace {

constexpr FarPtr kInt10{kBiosSegment, 0xF065};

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
  // A window in one piece of the card's memory (no mirror or gap inside it): the rows that move
  // as one block and the rows left behind filled as another, as the cell walk below leaves them
  // (it reads each row before writing over it).
  const uint32_t first = CellAddress(g, page, top, left),
                 last = CellAddress(g, page, bottom, right) + 1;
  const auto mappedFirst = m.devices().video.Map(first), mappedLast = m.devices().video.Map(last);
  if (mappedFirst && mappedLast && *mappedLast - *mappedFirst == last - first) {
    const uint32_t stride = uint32_t{g.columns} * 2,
                   bytes = static_cast<uint32_t>(right - left + 1) * 2;
    const auto moved = static_cast<uint32_t>(height - lines);
    const uint32_t shift = static_cast<uint32_t>(lines) * stride;
    if (moved > 0) {
      if (up)
        m.MoveBlock(first + shift, first, bytes, moved, stride);
      else
        m.MoveBlock(first, first + shift, bytes, moved, stride);
    }
    m.FillBlock(up ? first + moved * stride : first, blank, bytes, static_cast<uint32_t>(lines),
                stride);
    return;
  }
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
      if (r.al() >= v.traits().pages) break;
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
      if (r.bh() == 0 && !v.traits().monochrome) {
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
      if (v.traits().bios < VideoBios::Ega) break;
      if (r.al() == 0x01) {  // set the border (overscan) colour to BH
        v.border = r.bh() & 0x0F;
        VideoChanged(m);
      } else if (r.al() == 0x03) {  // BL = 0: bright backgrounds, BL = 1: blinking
        v.blink = r.bl() != 0;
        uint8_t control = d.mem.Get(bda::kModeControl);
        d.mem.Set(bda::kModeControl,
                  v.blink ? (control | mode::kBlink) : (control & ~mode::kBlink));
        VideoChanged(m);
      }
      break;
    case 0x11:  // character generator (EGA/VGA BIOS); AL = 30h: font information
      if (v.traits().bios < VideoBios::Ega || r.al() != 0x30) break;
      r.cx = d.mem.Get(bda::kCharHeight);
      r.setDl(d.mem.Get(bda::kRows));
      r.es = 0xC000;
      r.bp = static_cast<uint16_t>(0x1000 + r.bh() * 0x100);
      break;
    case 0x12:  // alternate select (EGA/VGA BIOS); BL = 10h: EGA information
      if (v.traits().bios < VideoBios::Ega || r.bl() != 0x10) break;
      r.setBh(v.traits().monochrome ? 1 : 0);
      r.setBl(static_cast<uint8_t>(std::clamp<int>(v.egaMemoryKB / 64, 1, 4) - 1));
      r.setCh(0);
      r.setCl(d.mem.Get(bda::kEgaSwitches) & 0x0F);
      break;
    case 0x1A:  // display combination code (VGA BIOS)
      if (v.traits().bios != VideoBios::Vga) break;
      if (r.al() == 0x00) {
        r.setBl(v.traits().monochrome ? 0x07 : 0x08);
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

void Video::ResolveMap() {
  window = traits().memory;
  if (traits().configPort && !(herculesConfig & hercules::kUpperPage)) window[1] = {};
  plainFirst = plainEnd = 0;
  for (uint32_t half = 0; half < 2; ++half) {
    const MemoryWindow& w = window[half];
    const uint32_t start = 0xB0000 + half * 0x8000;
    if (!w.present || w.base != start) continue;
    if (plainEnd != start) plainFirst = start;  // not joined to the half below
    plainEnd = start + w.mask + 1;
    if (w.mask != 0x7FFF) break;  // a mirror follows within the half
  }
}

uint16_t VideoReadCell(const Machine::Devices& d, uint32_t a) {
  auto ch = d.video.Map(a), at = d.video.Map(a + 1);
  return static_cast<uint16_t>((ch ? d.mem.Get(*ch) : 0xFF) | ((at ? d.mem.Get(*at) : 0xFF) << 8));
}

uint32_t VideoBase(const Machine::Devices& d) {
  return d.mem.Get(bda::kVideoMode) == 7 ? 0xB0000 : 0xB8000;
}

// Blank cells, white on black, on every page the BIOS knows. The pages lie in one window of
// the card's memory without a mirror inside them, so the cells are filled in one run.
static void ClearPages(Memory& mem, const Video& v, uint32_t base, uint32_t pageSize) {
  const uint32_t bytes = uint32_t{v.traits().pages} * pageSize;
  const auto first = v.Map(base), last = v.Map(base + bytes - 1);
  if (first && last && *last == *first + bytes - 1) {
    // One cell, then the filled part copied after itself until the run is full: a few block
    // copies rather than a store a byte.
    uint8_t* cells = mem.ram.get() + *first;
    cells[0] = 0x20;
    cells[1] = 0x07;
    for (uint32_t filled = 2; filled < bytes; filled *= 2)
      std::memcpy(cells + filled, cells, std::min(filled, bytes - filled));
    return;
  }
  for (uint32_t i = 0; i < bytes; i += 2) {
    const auto at = v.Map(base + i);
    if (!at) continue;
    mem.Set(*at, 0x20);
    mem.Set(*at + 1, 0x07);
  }
}

void VideoSetMode(Machine& m, uint8_t mode) {
  auto& d = m.devices();
  auto& v = d.video;
  const AdapterTraits& t = v.traits();
  bool keep = mode & 0x80;
  mode &= 0x7F;
  if (t.biosMode == 7 ? mode != 7 : mode > 3) return;  // a mode this card cannot show
  MouseRemovePointer(m);
  uint16_t columns = mode <= 1 ? 40 : 80;
  uint16_t pageSize = columns == 40 ? 0x800 : 0x1000;
  d.mem.Set(bda::kVideoMode, mode);
  d.mem.SetWord(bda::kColumns, columns);
  d.mem.SetWord(bda::kPageSize, pageSize);
  d.mem.SetWord(bda::kPageOffset, 0);
  for (int p = 0; p < 8; ++p) d.mem.SetWord(bda::kCursorPos + p * 2, 0);
  d.mem.SetWord(bda::kCursorShape, t.cursorShape);
  d.mem.Set(bda::kActivePage, 0);
  d.mem.SetWord(bda::kCrtPort, t.crtPort);
  d.mem.Set(bda::kModeControl, static_cast<uint8_t>(mode::kBlink | mode::kVideoOn |
                                                    (columns == 80 ? mode::kHighResolution : 0)));
  if (t.bios >= VideoBios::Ega) {
    d.mem.Set(bda::kRows, kRows - 1);
    d.mem.Set(bda::kCharHeight, t.charLines);
    d.mem.Set(bda::kEgaInfo, static_cast<uint8_t>(0x60 | (t.monochrome ? 0x02 : 0)));
    // Switch setting: enhanced colour display, or monochrome as the primary display.
    d.mem.Set(bda::kEgaSwitches, t.monochrome ? 0x0B : 0x09);
  }
  v.blink = true;
  v.border = 0;
  if (!keep) ClearPages(d.mem, v, VideoBase(m), pageSize);
  VideoChanged(m);
}

// The other card's status port is not there and never changes.
static bool IsCardsStatusPort(const Video& v, uint16_t port) {
  return port == v.traits().statusPort;
}

static uint8_t StatusAt(const Video& v, uint16_t port, uint64_t us) {
  if (!IsCardsStatusPort(v, port)) return 0xFF;
  const Retrace retrace = v.traits().retrace;
  return retrace == Retrace::Colour ? ColourStatus(us)
                                    : MonoStatus(us, retrace == Retrace::Hercules);
}

uint64_t NextStatusChange(const Video& v, uint16_t port, uint64_t now) {
  if (!IsCardsStatusPort(v, port)) return 0;
  return v.traits().retrace == Retrace::Colour ? NextColourChange(now) : NextMonoChange(now);
}

namespace {

// One reading of a status port at the present moment, charged by the caller's bus cycle: a
// reading that repeats the last one costs the time to the next change, so a polling loop moves
// from edge to edge. Returns the byte and leaves the time of the wait in waitUs.
uint8_t ReadStatus(Video& v, uint16_t port, uint64_t now, uint64_t& waitUs) {
  const uint8_t value = StatusAt(v, port, now);
  waitUs = 0;
  if (v.statusPort == port && v.statusValue == value) {
    const uint64_t next = NextStatusChange(v, port, now);
    if (next > now && next - now <= kLongestStatusWaitUs) waitUs = next - now;
  }
  v.statusPort = port;
  v.statusValue = value;
  return value;
}

uint8_t StatusPortRead(Machine& m, uint16_t port) {
  auto& d = m.devices();
  uint64_t waitUs = 0;
  const uint8_t value = ReadStatus(d.video, port, d.clock.Now(), waitUs);
  if (waitUs > 0) ChargeComputing(m, waitUs);
  return value;
}

// The readings of a loop on a monochrome card's status port. The byte repeats every line (on a
// Hercules card, until its sync bit next changes), so once the readings come back to the same
// point of a line with the same last reading, the lines of readings that follow go the same way
// and are skipped whole: the display probe reads the port tens of thousands of times.
bool PollMonoStatus(int& last, uint64_t& us, uint8_t mask, uint8_t want, uint32_t limit,
                    bool hercules) {
  const auto status = [hercules](uint64_t now) { return MonoStatus(now, hercules); };
  constexpr uint32_t kSettle = 4, kLongestCycle = 8;
  uint32_t done = 0, reads = 0;
  while (done < limit) {
    // A few readings bring the loop into its cycle through the line.
    if (PollOwnStatus(last, us, mask, want, std::min(limit - done, kSettle), reads, status,
                      NextMonoChange))
      return true;
    done += reads;
    // The readings of one cycle, back to the same point of a line with the same last reading.
    const uint64_t startUs = us;
    const int startLast = last;
    uint32_t cycle = 0;
    do {
      if (done == limit || cycle == kLongestCycle) break;
      if (PollOwnStatus(last, us, mask, want, 1, reads, status, NextMonoChange)) return true;
      ++done;
      ++cycle;
    } while (us % kMonoLineUs != startUs % kMonoLineUs || last != startLast);
    if (us % kMonoLineUs != startUs % kMonoLineUs || last != startLast || done == limit) continue;
    // Whole cycles while the status stays as it was through the cycle just read: on a Hercules
    // card, up to the next sync edge after its start.
    const uint64_t cycleUs = us - startUs;
    uint64_t cycles = (limit - done) / cycle;
    if (hercules) {
      const uint64_t inFrame = startUs % kHerculesFrameUs;
      const uint64_t edge =
          startUs - inFrame + (inFrame < kHerculesSyncAtUs ? kHerculesSyncAtUs : kHerculesFrameUs);
      const uint64_t room = edge > us + cycleUs + 2 ? (edge - us - cycleUs - 2) / cycleUs : 0;
      cycles = std::min(cycles, room);
    }
    us += cycles * cycleUs;
    done += static_cast<uint32_t>(cycles) * cycle;
  }
  return false;
}

// The same readings as a loop of StatusPortRead, on a simulated clock.
bool StatusPortPoll(Machine& m, uint16_t port, uint8_t mask, uint8_t want, uint32_t limit) {
  auto& d = m.devices();
  auto& v = d.video;
  uint64_t& us = d.clock.us;
  if (limit == 0) return false;
  if (!IsCardsStatusPort(v, port)) {
    // Not the card's: FFh at every reading, and never a wait.
    v.statusPort = port;
    v.statusValue = 0xFF;
    const bool found = (0xFF & mask) == want;
    us += found ? 1 : limit;
    return found;
  }
  int last = v.statusPort == port ? v.statusValue : -1;
  uint32_t reads = 0;
  bool found;
  const Retrace retrace = v.traits().retrace;
  if (retrace == Retrace::Colour) {
    found = PollOwnStatus(last, us, mask, want, limit, reads, ColourStatus, NextColourChange);
  } else {
    found = PollMonoStatus(last, us, mask, want, limit, retrace == Retrace::Hercules);
  }
  v.statusPort = port;
  v.statusValue = static_cast<uint8_t>(last);
  return found;
}

void ModePortWrite(Machine& m, uint16_t port, uint8_t value) {
  auto& d = m.devices();
  auto& v = d.video;
  const AdapterTraits& t = v.traits();
  switch (port) {
    case port::kMonoMode:    // MDA / Hercules mode control
    case port::kColourMode:  // CGA mode control
      if (port != t.modePort) return;
      break;
    case port::kColourSelect:  // CGA colour select: the border in text modes
      if (!t.borderPort) return;
      v.border = value & 0x0F;
      VideoChanged(m);
      return;
    case port::kHerculesConfig:  // Hercules configuration switch
      if (!t.configPort) return;
      v.herculesConfig = value & (hercules::kAllowGraphics | hercules::kUpperPage);
      v.ResolveMap();
      return;
    default: return;
  }
  d.mem.Set(bda::kModeControl, value);
  v.blink = value & mode::kBlink;
  VideoChanged(m);
}

}  // namespace

void InstallVideo(Machine& m) {
  m.devices().video.ResolveMap();
  // Both status ports answer on every card (the one the card lacks reads FFh), so a reading of
  // either is the last status reading when the other is polled next.
  // A colour card's retrace waits are in closed form (pc/retrace_memo.h); other edge waits are two
  // polls.
  const AdapterTraits& t = m.devices().video.traits();
  const bool colour = t.retrace == Retrace::Colour;
  RegisterPorts(m, port::kMonoStatus, port::kMonoStatus, StatusPortRead, nullptr,
                {StatusPortPoll, nullptr});
  RegisterPorts(m, port::kColourStatus, port::kColourStatus, StatusPortRead, nullptr,
                {StatusPortPoll, colour ? ColourStatusEdge : nullptr,
                 colour ? ColourStatusEdgeAround : nullptr});
  RegisterPorts(m, port::kMonoMode, port::kMonoMode, nullptr, ModePortWrite);
  RegisterPorts(m, port::kHerculesConfig, port::kHerculesConfig, nullptr, ModePortWrite);
  RegisterPorts(m, port::kColourMode, port::kColourSelect, nullptr, ModePortWrite);
  RegisterService(m, kInt10, [&m](Regs& r) { Int10(m, r); });
  SetVector(m, 0x10, kInt10);
  VideoSetMode(m, t.biosMode);
}

}  // namespace pc
