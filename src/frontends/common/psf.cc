// PSF1: 2 magic bytes 36h 04h, a mode byte (bit 0: 512 glyphs) and the glyph height; glyphs are
// 8 dots wide, one byte per row. PSF2: magic 72h B5h 4Ah 86h, then little-endian 32-bit
// version, header size, flags, glyph count, bytes per glyph, height and width. A Unicode table
// after the glyphs (PSF1 mode bit 1: 16-bit values, FFFFh ends a glyph's list; PSF2 flag bit 0:
// UTF-8, FFh ends it) tells which glyph shows which character; each code-page-437 character
// takes the first glyph listed for its Unicode form, or the glyph at its own index when the
// font has no table or no such glyph (the console-data font is in code-page-437 order anyway).

#include "frontends/common/psf.h"

#include <cstddef>
#include <map>

#include "frontends/common/cp437.h"

namespace frontends {
namespace {

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

enum class Table { None, Psf1, Psf2 };

// Unicode character -> the first glyph that lists it.
std::map<char32_t, size_t> ReadTable(std::span<const uint8_t> b, size_t at, Table kind,
                                     size_t glyphs) {
  std::map<char32_t, size_t> first;
  size_t glyph = 0;
  bool inSequence = false;  // characters after the sequence mark combine; they name no glyph
  while (glyph < glyphs && at < b.size()) {
    char32_t c;
    if (kind == Table::Psf1) {
      if (at + 1 >= b.size()) break;
      c = b[at] | b[at + 1] << 8;
      at += 2;
      if (c == 0xFFFF) {
        ++glyph, inSequence = false;
        continue;
      }
      if (c == 0xFFFE) {
        inSequence = true;
        continue;
      }
    } else {
      const uint8_t lead = b[at++];
      if (lead == 0xFF) {
        ++glyph, inSequence = false;
        continue;
      }
      if (lead == 0xFE) {
        inSequence = true;
        continue;
      }
      const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      c = extra == 0 ? lead : lead & (0x3F >> extra);
      for (int i = 0; i < extra && at < b.size(); ++i) c = c << 6 | (b[at++] & 0x3F);
    }
    if (!inSequence) first.emplace(c, glyph);
  }
  return first;
}

bool TakeGlyphs(std::span<const uint8_t> bytes, size_t offset, uint64_t count, uint64_t height,
                uint64_t width, uint64_t glyphBytes, Table table, Font& font, std::string& error) {
  if (width != 8 || height != kCellHeight) {
    error = "the font is " + std::to_string(width) + " x " + std::to_string(height) +
            " dots; an 8 x 16 font is needed";
    return false;
  }
  if (count < 256) {
    error = "the font has only " + std::to_string(count) + " glyphs; 256 are needed";
    return false;
  }
  if (glyphBytes < kCellHeight || count > bytes.size() ||
      offset + count * glyphBytes > bytes.size()) {
    error = "the font file is cut short";
    return false;
  }
  std::map<char32_t, size_t> byUnicode;
  // The sizes fit the file, checked above, so they fit size_t too (32 bits in the web build).
  if (table != Table::None)
    byUnicode = ReadTable(bytes, size_t(offset + count * glyphBytes), table, size_t(count));
  for (size_t c = 0; c < 256; ++c) {
    const auto found = byUnicode.find(kCp437ToUnicode[c]);
    const size_t g = found != byUnicode.end() ? found->second : c;
    for (size_t line = 0; line < kCellHeight; ++line)
      font.glyphs[c][line] = bytes[size_t(offset + g * glyphBytes + line)];
  }
  return true;
}

}  // namespace

bool ParsePsf(std::span<const uint8_t> b, Font& font, std::string& error) {
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    const unsigned count = (b[2] & 1) ? 512 : 256;
    return TakeGlyphs(b, 4, count, b[3], 8, b[3], (b[2] & 2) ? Table::Psf1 : Table::None, font,
                      error);
  }
  if (b.size() >= 32 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) {
    const uint32_t headerSize = Le32(b, 8), count = Le32(b, 16), glyphBytes = Le32(b, 20);
    const uint32_t height = Le32(b, 24), width = Le32(b, 28);
    if (headerSize < 32 || headerSize > b.size()) {
      error = "the font file's header is damaged";
      return false;
    }
    if (width == 8 && height == kCellHeight && glyphBytes != height) {
      error = "the font file's glyph size does not match its dimensions";
      return false;
    }
    const uint32_t flags = Le32(b, 12);
    return TakeGlyphs(b, headerSize, count, height, width, glyphBytes,
                      (flags & 1) ? Table::Psf2 : Table::None, font, error);
  }
  error = "not a PSF console font";
  return false;
}

}  // namespace frontends
