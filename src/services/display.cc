// The display probe and the direct output operations on text video memory.
#include <cstddef>

#include "services/big_font.h"
#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

namespace {

using SA = ServiceAccess;

struct LineSet {
  uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

// Any style outside the four named ones is itself the drawing character: its low byte fills all
// six positions. A style of 2Ah, for example, gives a box of asterisks, corners included.
LineSet BoxLines(int style) {
  switch (style) {
    case kBoxSingle: return {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
    case kBoxDouble: return {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};
    case kBoxDoubleHorizontal: return {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE};
    case kBoxDoubleVertical: return {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD};
    default: {
      auto c = static_cast<uint8_t>(style & 0xFF);
      return {c, c, c, c, c, c};
    }
  }
}

bool ValidPage(int page) {
  return page >= 0 && page <= 3;
}

// Reads port 3BAh up to limit more times; true as soon as bit 7 differs from its first reading
// (a Hercules card drives it with the vertical sync).
bool Bit7Changes(pc::Machine& m, uint32_t limit) {
  // The mask leaves 0 or 80h, so the XOR below names the other of the two values as the one to
  // wait for.
  const uint8_t first = m.In(0x3BA) & 0x80;
  return m.PollPort(0x3BA, 0x80, first ^ 0x80, limit);
}

}  // namespace

// The tests run from the most specific to the least. A VGA BIOS also answers the EGA call, so the
// display combination has to be asked first, or a VGA would be classed as an EGA. The Hercules
// test applies only when the CRT controller is at the monochrome port.
int ServiceLibrary::ProbeDisplayClass() {
  pc::Machine& m = machine_;
  bool mono = SA::CrtIsMonochrome(m);
  if (mono && Bit7Changes(m, 32768)) return kDisplayHercules;

  const pc::Regs dcc = SA::DisplayCombination(m);
  if (dcc.al() == 0x1A) {
    if (dcc.bl() == 7) return kDisplayVgaMono;
    if (dcc.bl() == 8) return kDisplayVgaColor;
  }

  const pc::Regs ega = SA::EgaInformation(m);
  // BL still at 10h means that no EGA BIOS answered. An answer with bits 1 and 2 of CL both set is
  // passed over too, and the choice then falls to the plain monochrome or CGA result below.
  if (ega.bl() != 0x10 && (ega.cl() & 6) != 6)
    return ega.bh() == 0 ? kDisplayEgaColor : kDisplayEgaMono;

  return mono ? kDisplayMonochrome : kDisplayCga;
}

bool ServiceAccess::MemoryAnswers(pc::Machine& m, uint16_t segment, uint16_t offset) {
  uint16_t saved = m.PeekWord(segment, offset);
  m.PokeWord(segment, offset, 0x55AA);
  bool answers = m.PeekWord(segment, offset) == 0x55AA;
  // The old word goes back whether or not the test succeeded, since the address may be live video
  // memory.
  m.PokeWord(segment, offset, saved);
  return answers;
}

// The flags are built by addition, so a flag added twice would carry into the next bit; the
// conditions below keep that to the one deliberate case. egaMemoryKB is written only when an EGA
// or VGA BIOS answers, and otherwise keeps the caller's value.
void ServiceLibrary::SurveyVideoSystem(int& mode, int& columns, int& rows, int& egaMemoryKB,
                                       int& adapterFlags) {
  pc::Machine& m = machine_;
  int flags = (m.PeekWord(0x40, 0x10) & 0x30) == 0x30 ? 0 : kAdapterColorMode;

  const pc::Regs dcc = SA::DisplayCombination(m);
  if (dcc.al() == 0x1A && (dcc.bl() == 7 || dcc.bl() == 8)) flags += kAdapterVgaColor;

  const pc::Regs ega = SA::EgaInformation(m);
  // Zero stands for "not known yet"; it is replaced by the BIOS's own count below or, failing
  // that, by the guess from the mode at the end.
  rows = 0;
  if (ega.bl() != 0x10) {
    if (ega.bh() != 0) {
      // Adding 10h once more turns a VGA found above into a VGA on a monochrome monitor.
      flags += (flags & kAdapterVgaColor) ? kAdapterVgaColor : kAdapterEgaMono;
    } else if (!(flags & kAdapterVgaColor)) {
      flags += kAdapterEgaColor;
    }
    // BL counts 64 KB blocks less one, so 0 gives 64 and 3 gives 256.
    egaMemoryKB = (ega.bl() + 1) * 64;
    pc::Regs font;
    font.ax = 0x1130;
    // Function 1130h returns the last row's number in DL, 24 on a 25-row screen, hence the one
    // added to it.
    m.Interrupt(0x10, font);
    rows = font.dl() + 1;
  }

  bool monoEgaVga = flags & (kAdapterEgaMono | kAdapterVgaMono);
  // Offset 0FA0h is 4000, just past the 80 x 25 x 2 bytes of the first text screen, so the test
  // pattern does not flash in a visible cell there. A monochrome EGA or VGA is left out because it
  // would answer at B000h itself and pass for a second adapter.
  if (!monoEgaVga && SA::MemoryAnswers(m, 0xB000, 0x0FA0)) flags += kAdapterMonoMemory;
  if (!(flags & (kAdapterEgaColor | kAdapterVgaColor)) && SA::MemoryAnswers(m, 0xB800, 0x0FA0))
    flags += kAdapterColorMemory;

  pc::Regs vm = SA::VideoMode(m);
  mode = vm.al();
  columns = vm.ah();

  if (!monoEgaVga && Bit7Changes(m, 256 * 64)) {
    // 7FFEh is the last word of 32 KB at B000h, well beyond the 4 KB of a plain monochrome
    // adapter. If it does not answer at first, the graphics pages are allowed and the same word is
    // tried again.
    if (SA::MemoryAnswers(m, 0xB000, 0x7FFE)) {
      flags += kAdapterHercules;
    } else {
      m.Out(0x3BF, 0x01);  // allow the graphics pages
      if (SA::MemoryAnswers(m, 0xB000, 0x7FFE)) flags += kAdapterHercules;
    }
  }

  // Without an EGA or VGA BIOS only the text modes 0 to 3 and 7 have a known height; other modes
  // report 0 rows.
  if (rows == 0) rows = (mode <= 3 || mode == 7) ? 25 : 0;
  adapterFlags = flags;
}

VideoSurvey ServiceLibrary::SurveyVideoSystem() {
  VideoSurvey s;
  SurveyVideoSystem(s.mode, s.columns, s.rows, s.egaMemoryKB, s.adapterFlags);
  return s;
}

// The cursor read is that of the BIOS's active page in either case; activePage chooses only the
// page written to. The cursor itself does not move, and text longer than the row runs on into the
// next one because the addresses simply continue.
void ServiceAccess::PrintAtCursorOn(ServiceLibrary& lib, bool activePage, std::string_view text,
                                    int attr) {
  pc::Machine& m = lib.machine_;
  if (text.empty()) return;
  pc::Regs mode = VideoMode(m);
  const pc::Regs cursor = CursorPosition(m, mode.bh());
  ScreenTarget t = BiosGeometry(m, activePage);
  // The BIOS counts from 0 and CellAddress from 1. A cursor at row 2, column 5 becomes cell (3,
  // 6), which is 2 * 160 + 5 * 2 = 330 bytes into an 80-column page.
  const uint32_t address = t.CellAddress(cursor.dh() + 1, cursor.dl() + 1);
  // One access a cell, all of them at the moment the first one's wait ends.
  AccessRun(m, t, static_cast<uint32_t>(text.size()), [&] {
    PutCells(m, address, text.size(), KeepsAttributes(attr),
             [&](size_t i) { return CellWord(static_cast<uint8_t>(text[i]), attr); });
  });
}

void ServiceLibrary::PrintAtCursor(std::string_view text, int attr) {
  SA::PrintAtCursorOn(*this, false, text, attr);
}

// The pointer is hidden first because a mouse driver keeps the cell under its text pointer and
// puts it back on moving, which would overwrite new text with old.
void ServiceLibrary::PrintAtCursorMouseSafe(std::string_view text, int attr) {
  SA::MouseSafe(*this, [&] { SA::PrintAtCursorOn(*this, true, text, attr); });
}

void ServiceLibrary::PrintAt(std::string_view text, int page, int row, int column, int attr) {
  if (!ValidPage(page)) return;
  ScreenTarget t = SA::FixedGeometry(*this, page);
  // On a colour adapter, page 1, row 2, column 3 is B8000h + 1000h + 160 + 4 = B90A4h.
  const uint32_t address = t.CellAddress(row, column);
  // Here 255 is an attribute like any other. One access a cell, as one run.
  SA::AccessRun(machine_, t, static_cast<uint32_t>(text.size()), [&] {
    SA::PutCells(machine_, address, text.size(), false,
                 [&](size_t i) { return SA::CellWord(static_cast<uint8_t>(text[i]), attr); });
  });
}

void ServiceLibrary::SetAttributeRun(int page, int row, int column, int attr, int count) {
  if (!ValidPage(page) || count <= 0) return;
  ScreenTarget t = SA::FixedGeometry(*this, page);
  uint32_t address = t.CellAddress(row, column);
  // Only the first access waits for the retrace before writing; the waits of the others are made
  // up when run goes out of scope, so it must live until the loop is done.
  GuardedRun run(machine_, t);
  for (int i = 0; i < count; ++i, address += 2) SA::PutAttr(machine_, run.Next(), address, attr);
}

void ServiceAccess::FillAreaOn(pc::Machine& m, const ScreenTarget& t, int top, int left, int bottom,
                               int right, int attr) {
  // The -1 leaves the characters alone. Masking the attribute keeps it from ever being below 0,
  // which would mean "leave as it is": an attr of -1 is written as 255.
  RewriteAreaOn(m, t, top, left, bottom, right, -1, attr & 0xFF);
}

void ServiceLibrary::FillAreaAttribute(int top, int left, int bottom, int right, int attr) {
  SA::FillAreaOn(machine_, SA::BiosGeometry(machine_, false), top, left, bottom, right, attr);
}

void ServiceLibrary::FillAreaAttributeMouseSafe(int top, int left, int bottom, int right,
                                                int attr) {
  SA::MouseSafe(*this, [&] {
    SA::FillAreaOn(machine_, SA::BiosGeometry(machine_, true), top, left, bottom, right, attr);
  });
}

// The page is not limited to 0..3 here, and 255 selects the active page, as BiosGeometryOnPage
// defines it.
void ServiceLibrary::FillAreaAttributeOnPage(int top, int left, int bottom, int right, int attr,
                                             int page) {
  SA::FillAreaOn(machine_, SA::BiosGeometryOnPage(machine_, page), top, left, bottom, right, attr);
}

void ServiceLibrary::DrawBoxOutline(int top, int left, int bottom, int right, int style, int attr) {
  pc::Machine& m = machine_;
  ScreenTarget t = SA::BiosGeometry(m, false);
  LineSet lines = BoxLines(style);
  if (right > left && bottom > top) {
    // The top and bottom lines each a block of video memory, the sides a cell each: one access
    // a cell, as one run.
    const auto width = static_cast<size_t>(right - left) + 1;
    // The corners belong to the two lines, so the sides count only the rows between. A box from
    // (1, 1) to (5, 10) takes 2 * 10 + 2 * 3 = 26 accesses. The count must match the cells drawn,
    // because it sets how many retraces are waited for.
    const auto cells = static_cast<uint32_t>(2 * width + 2 * static_cast<size_t>(bottom - top - 1));
    const bool keep = SA::KeepsAttributes(attr);
    SA::AccessRun(m, t, cells, [&] {
      const auto line = [&](int row, uint8_t leftCorner, uint8_t rightCorner) {
        SA::PutCells(m, t.CellAddress(row, left), width, keep, [&](size_t i) {
          const uint8_t ch = i == 0 ? leftCorner : i + 1 == width ? rightCorner : lines.horizontal;
          return SA::CellWord(ch, attr);
        });
      };
      line(top, lines.topLeft, lines.topRight);
      // Keeping attributes means reading each side cell before writing it back, which PutCells
      // does; the block fill in the other branch overwrites both bytes.
      if (keep) {
        for (int row = top + 1; row < bottom; ++row) {
          for (const int col : {left, right}) {
            SA::PutCells(m, t.CellAddress(row, col), 1, keep,
                         [&](size_t) { return SA::CellWord(lines.vertical, attr); });
          }
        }
      } else {
        // Each side a column of cells, a row's stride apart, filled as one block.
        const auto sideRows = static_cast<uint32_t>(bottom - top - 1);
        for (const int col : {left, right}) {
          m.FillBlock(t.CellAddress(top + 1, col), SA::CellWord(lines.vertical, attr), 2, sideRows,
                      static_cast<uint32_t>(t.stride));
        }
      }
      line(bottom, lines.bottomLeft, lines.bottomRight);
    });
    return;
  }
  // A box of one row or column, or turned inside out: cell by cell, the later over the earlier.
  GuardedRun run(m, t);
  auto put = [&](int row, int col, uint8_t ch) {
    SA::PutCell(m, run.Next(), t.CellAddress(row, col), ch, attr);
  };
  // The order decides which character survives where cells coincide. With top equal to bottom the
  // bottom line ends up on screen, and with left equal to right the right-hand characters do. When
  // the corners are reversed, the loops over that direction do nothing and only its end cells are
  // drawn.
  put(top, left, lines.topLeft);
  for (int col = left + 1; col < right; ++col) put(top, col, lines.horizontal);
  put(top, right, lines.topRight);
  for (int row = top + 1; row < bottom; ++row) {
    put(row, left, lines.vertical);
    put(row, right, lines.vertical);
  }
  put(bottom, left, lines.bottomLeft);
  for (int col = left + 1; col < right; ++col) put(bottom, col, lines.horizontal);
  put(bottom, right, lines.bottomRight);
}

void ServiceLibrary::DrawFilledBox(int interiorAttr, int style, int frameAttr, int page, int row1,
                                   int col1, int row2, int col2) {
  if (!ValidPage(page)) return;
  // From here on row1 <= row2 and col1 <= col2, which the unsigned width and row counts below
  // depend on.
  if (row1 > row2) std::swap(row1, row2);
  if (col1 >= col2) std::swap(col1, col2);
  pc::Machine& m = machine_;
  ScreenTarget t = SA::FixedGeometry(*this, page);
  LineSet lines = BoxLines(style);
  if (col2 > col1) {
    // Each row a block of video memory: one access a cell, as one run.
    const auto width = static_cast<size_t>(col2 - col1) + 1;
    const auto rows = static_cast<size_t>(row2 - row1) + 1;
    SA::AccessRun(m, t, static_cast<uint32_t>(width * rows), [&] {
      for (int row = row1; row <= row2; ++row) {
        const bool edge = row == row1 || row == row2;
        // The top row is tested first, so a box of a single row shows the top corners, unlike
        // DrawBoxOutline, where the bottom line wins.
        const uint8_t leftEnd = row == row1   ? lines.topLeft
                                : row == row2 ? lines.bottomLeft
                                              : lines.vertical;
        const uint8_t rightEnd = row == row1   ? lines.topRight
                                 : row == row2 ? lines.bottomRight
                                               : lines.vertical;
        SA::PutCells(m, t.CellAddress(row, col1), width, false, [&](size_t i) {
          if (i == 0) return SA::CellWord(leftEnd, frameAttr);
          if (i + 1 == width) return SA::CellWord(rightEnd, frameAttr);
          return edge ? SA::CellWord(lines.horizontal, frameAttr)
                      : SA::CellWord(0x20, interiorAttr);
        });
      }
    });
    return;
  }
  // A box of one column: cell by cell, the later over the earlier.
  GuardedRun run(m, t);
  // Both bytes are written directly because PutCell would skip the attribute for KEEP_ATTRIBUTES
  // or a negative value, while a filled box sets attributes in every case.
  auto put = [&](int row, int col, uint8_t ch, int attr) {
    SA::Access(m, run.Next(), [&] {
      uint32_t a = t.CellAddress(row, col);
      m.WriteByte(a, ch);
      m.WriteByte(a + 1, static_cast<uint8_t>(attr));
    });
  };
  auto line = [&](int row, uint8_t leftCorner, uint8_t rightCorner) {
    put(row, col1, leftCorner, frameAttr);
    for (int col = col1 + 1; col < col2; ++col) put(row, col, lines.horizontal, frameAttr);
    put(row, col2, rightCorner, frameAttr);
  };
  line(row1, lines.topLeft, lines.topRight);
  for (int row = row1 + 1; row < row2; ++row) {
    put(row, col1, lines.vertical, frameAttr);
    for (int col = col1 + 1; col < col2; ++col) put(row, col, 0x20, interiorAttr);
    put(row, col2, lines.vertical, frameAttr);
  }
  // A box of one row is already complete after its top line; drawing the bottom one would replace
  // its corner.
  if (row2 > row1) line(row2, lines.bottomLeft, lines.bottomRight);
}

void ServiceLibrary::DrawBigText(int page, int row, int& column, int attr, std::string_view text) {
  if (!ValidPage(page)) return;
  pc::Machine& m = machine_;
  ScreenTarget t = SA::FixedGeometry(*this, page);
  // The pen's walk over the text, handing each glyph to place with where it goes.
  const auto walk = [&](auto&& place) {
    int penRow = row;
    int penColumn = column;
    for (char c : text) {
      const BigGlyph* glyph = FindBigGlyph(static_cast<uint8_t>(c));
      if (glyph) {
        place(*glyph, penRow, penColumn);
        penColumn += glyph->width + 1;
      } else {
        penColumn += 1;
      }
      // The wrap is tested after the glyph is placed. A glyph of width 4 at column 74 moves the
      // pen to 79, so the next one starts at column 1, five rows down.
      if (penColumn > 77) {
        penColumn = 1;
        penRow += 5;
      }
    }
    return penColumn;
  };
  // Each glyph's five rows a block of video memory each: one access a cell, as one run.
  uint32_t cells = 0;
  walk([&](const BigGlyph& glyph, int, int) {
    cells += 5 * static_cast<uint32_t>(glyph.width + 1);
  });
  int penColumn = column;
  SA::AccessRun(m, t, cells, [&] {
    penColumn = walk([&](const BigGlyph& glyph, int penRow, int glyphColumn) {
      for (int r = 0; r < 5; ++r) {
        // One cell more than the glyph's width is written in each row, matching the pen's step of
        // width + 1, so no old text stays between neighbouring glyphs.
        SA::PutCells(m, t.CellAddress(penRow + r, glyphColumn),
                     static_cast<size_t>(glyph.width + 1), false,
                     [&](size_t k) { return SA::CellWord(glyph.rows[r][k], attr); });
      }
    });
  });
  // With no cells AccessRun never calls its function, yet characters without a glyph still move
  // the pen, so the walk is repeated for its result alone.
  if (cells == 0) penColumn = walk([](const BigGlyph&, int, int) {});
  // The caller gets the column just left of the pen: a glyph of width 5 drawn from column 1 leaves
  // the pen at 7 and returns 6. After a wrap the result is 0.
  column = penColumn - 1;
}

void ServiceLibrary::ReadScreenText(std::string& destination, int page, int row, int column,
                                    int count) {
  if (!ValidPage(page) || count <= 0 || destination.empty()) return;
  ScreenTarget t = SA::FixedGeometry(*this, page);
  // The string's present length is the limit: it is never grown, and characters beyond the count
  // keep their old values.
  size_t n = std::min(static_cast<size_t>(count), destination.size());
  uint32_t address = t.CellAddress(row, column);
  GuardedRun run(machine_, t);
  for (size_t i = 0; i < n; ++i, address += 2)
    destination[i] = static_cast<char>(SA::GetWord(machine_, run.Next(), address) & 0xFF);
}

void ServiceLibrary::SplitAttribute(int attr, int& foreground, int& background) {
  // Bit 7, the blink bit, is reported as 16 added to the foreground. Attribute 9Eh splits into
  // foreground 14 + 16 = 30 and background 1.
  foreground = (attr & 0x0F) + ((attr & 0x80) ? 16 : 0);
  background = (attr & 0x70) / 16;
}

}  // namespace doralu
