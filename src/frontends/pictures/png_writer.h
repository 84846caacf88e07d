#pragma once
// Pictures of the emulated screen as PNG files: the same rasteriser as the window, written
// with zlib (8-bit RGB, no interlace).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/pictures.h"
#include "frontends/common/raster.h"
#include "pc/host.h"

namespace frontends {

// Pixels as 0xRRGGBB, row by row, of any size.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The part of the frame that area names (the whole frame for rows = 0): the cells' dots centred
// on a black square, scaled to size x size by averaging the dots each pixel covers.
Picture PictureOf(const Frame& frame, const PictureArea& area);

// The PNG file's bytes for a frame or a picture.
std::vector<uint8_t> EncodePng(const Frame& frame);
std::vector<uint8_t> EncodePng(const Picture& picture);

// Writes the frame to path (replacing the file); on failure `error` says why.
bool WritePng(const std::string& path, const Frame& frame, std::string& error);

// The PC font from its standard place, read once; nothing (and error says why) when it is
// missing.
const Font* PcFont(std::string& error);

// The PNG file's bytes of the screen as the window shows it at emulated moment nowUs (for the
// blink phase) with the PC font, or of the part that area names; nothing when the font is
// missing (error says why).
std::optional<std::vector<uint8_t>> ScreenPng(const pc::TextScreen& screen, uint64_t nowUs,
                                              std::string& error, const PictureArea& area = {});

// Renders the screen as the window shows it at emulated moment nowUs (for the blink phase) with
// the PC font, and writes the part that area names as a PNG file.
bool SaveScreenPng(const std::string& path, const pc::TextScreen& screen, uint64_t nowUs,
                   std::string& error, const PictureArea& area = {});

// Writes bytes to path as every output file is written (pc/output_file.h): a regular file is
// replaced whole or kept, anything else is written where it stands and never removed.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace frontends
