// PSF1: 2 magic bytes 36h 04h, a mode byte (bit 0: 512 glyphs) and the glyph height; glyphs are
// 8 dots wide, one byte per row. PSF2: magic 72h B5h 4Ah 86h, then little-endian 32-bit
// version, header size, flags, glyph count, bytes per glyph, height and width. Any Unicode table
// after the glyphs is not needed: the console-data font is laid out in code-page-437 order.

#include "frontends/window/psf_font.h"

#include <zlib.h>

#include <vector>

namespace frontends {
namespace {

constexpr size_t kMaxFontBytes = 1 << 20;

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

bool TakeGlyphs(std::span<const uint8_t> bytes, size_t offset, uint64_t count, uint64_t height,
                uint64_t width, uint64_t glyphBytes, Font& font, std::string& error) {
  if (width != 8 || height != kCellHeight) {
    error = "the font is " + std::to_string(width) + " x " + std::to_string(height) +
            " dots; an 8 x 16 font is needed";
    return false;
  }
  if (count < 256) {
    error = "the font has only " + std::to_string(count) + " glyphs; 256 are needed";
    return false;
  }
  if (glyphBytes < kCellHeight || offset + 256 * glyphBytes > bytes.size()) {
    error = "the font file is cut short";
    return false;
  }
  for (size_t g = 0; g < 256; ++g)
    for (size_t line = 0; line < kCellHeight; ++line)
      font.glyphs[g][line] = bytes[offset + g * glyphBytes + line];
  return true;
}

}  // namespace

bool ParsePsf(std::span<const uint8_t> b, Font& font, std::string& error) {
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    const unsigned count = (b[2] & 1) ? 512 : 256;
    return TakeGlyphs(b, 4, count, b[3], 8, b[3], font, error);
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
    return TakeGlyphs(b, headerSize, count, height, width, glyphBytes, font, error);
  }
  error = "not a PSF console font";
  return false;
}

bool LoadFontFile(const std::string& path, Font& font, std::string& error) {
  gzFile in = gzopen(path.c_str(), "rb");  // reads plain files unchanged as well
  if (!in) {
    error = "cannot open the PC font " + path +
            " (install the console-data package, which provides it)";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[8192];
  int n;
  while ((n = gzread(in, chunk, sizeof chunk)) > 0 && bytes.size() < kMaxFontBytes)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool readError = n < 0;
  gzclose(in);
  if (readError) {
    error = "cannot read the PC font " + path + ": the file is damaged";
    return false;
  }
  std::string why;
  if (!ParsePsf(bytes, font, why)) {
    error = "cannot use the PC font " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace frontends
