/*
 * Turns a rendered screen, or a scaled part of it, into the bytes of a PNG file and writes them
 * out. ScreenPng is the main path: it gets the font, renders the screen into a Frame, cuts out the
 * area with PictureOf and encodes the result. The encoder builds everything in memory, and files
 * are written only through WriteFileBytes.
 */
#include "frontends/pictures/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "frontends/pictures/psf_font.h"
#include "pc/output_file.h"

namespace frontends {
namespace {

// Appends v with its highest byte first, the order PNG uses: 0x01020304 goes out as 01 02 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length; typeAt marks where it starts.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, uint32_t(crc32(0, out.data() + typeAt, uInt(out.size() - typeAt))));
}

}  // namespace

Picture PictureOf(const Frame& frame, const PictureArea& area) {
  if (area.rows == 0) return Picture{kFrameWidth, kFrameHeight, frame.pixels};
  // Rows and columns count from 1, so row 1, column 1 starts at dot (0, 0).
  const int x0 = (area.column - 1) * kCellWidth, y0 = (area.row - 1) * kCellHeight;
  const int w = area.columns * kCellWidth, h = area.rows * kCellHeight;
  const int side = std::max(w, h);
  // An area 8 dots wide and 16 high gives a side of 16 and a padX of 4: four black dots to the
  // left and four to the right.
  const int padX = (side - w) / 2, padY = (side - h) / 2;
  // The dot of the black square at (x, y): black outside the cells.
  auto dot = [&](int x, int y) -> uint32_t {
    x -= padX;
    y -= padY;
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return frame.at(x0 + x, y0 + y);
  };
  Picture out{area.size, area.size, std::vector<uint32_t>(size_t(area.size) * size_t(area.size))};
  for (int oy = 0; oy < area.size; ++oy) {
    const int sy0 = oy * side / area.size;
    // Output row oy covers the dot rows from sy0 up to but not including sy1. With side 32 and
    // size 16 that is two rows each; when enlarging, the range could be empty, and the max keeps
    // one row in it so that n below is never 0. Columns work the same way.
    const int sy1 = std::max(sy0 + 1, (oy + 1) * side / area.size);
    for (int ox = 0; ox < area.size; ++ox) {
      const int sx0 = ox * side / area.size;
      const int sx1 = std::max(sx0 + 1, (ox + 1) * side / area.size);
      uint32_t sum[3] = {};
      for (int y = sy0; y < sy1; ++y) {
        for (int x = sx0; x < sx1; ++x) {
          const uint32_t p = dot(x, y);
          sum[0] += p >> 16 & 0xFF;
          sum[1] += p >> 8 & 0xFF;
          sum[2] += p & 0xFF;
        }
      }
      const uint32_t n = uint32_t((sy1 - sy0) * (sx1 - sx0));
      // Adding half of n rounds to the nearest value: a total of 510 over 4 dots gives 128, not
      // 127.
      auto mean = [&](uint32_t total) { return (total + n / 2) / n; };
      out.pixels[size_t(oy) * size_t(area.size) + size_t(ox)] =
          mean(sum[0]) << 16 | mean(sum[1]) << 8 | mean(sum[2]);
    }
  }
  return out;
}

std::vector<uint8_t> EncodePng(const Frame& frame) {
  return EncodePng(Picture{kFrameWidth, kFrameHeight, frame.pixels});
}

std::vector<uint8_t> EncodePng(const Picture& picture) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, uint32_t(picture.width));
  Put32(header, uint32_t(picture.height));
  header.insert(header.end(),
                {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  Chunk(out, "IHDR", header);

  std::vector<uint8_t> raw;
  // Each row takes one filter byte and three bytes for each pixel.
  raw.reserve(size_t(picture.height) * (1 + size_t(picture.width) * 3));
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);  // filter type None
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.at(x, y);
      raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  }
  // packedSize goes in as the room available, the worst case for this input, and comes back as the
  // length used, to which the buffer is then cut.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION);
  packed.resize(packedSize);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  return pc::WriteWholeOutput(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool WritePng(const std::string& path, const Frame& frame, std::string& error) {
  return WriteFileBytes(path, EncodePng(frame), error);
}

const Font* PcFont(std::string& error) {
  static Font font;
  // Set only after a successful load, so a failed one is tried again at the next call. The
  // returned pointer is to one shared font that lasts as long as the program.
  static bool loaded = false;
  if (!loaded && !LoadFontFile(kDefaultFontPath, font, error)) return nullptr;
  loaded = true;
  return &font;
}

std::optional<std::vector<uint8_t>> ScreenPng(const pc::TextScreen& screen, uint64_t nowUs,
                                              std::string& error, const PictureArea& area) {
  const Font* font = PcFont(error);
  if (!font) return std::nullopt;
  Frame frame;
  RenderScreen(screen, *font, BlinkPhaseAt(screen.adapter, nowUs), frame);
  return EncodePng(PictureOf(frame, area));
}

bool SaveScreenPng(const std::string& path, const pc::TextScreen& screen, uint64_t nowUs,
                   std::string& error, const PictureArea& area) {
  const auto bytes = ScreenPng(screen, nowUs, error, area);
  // When there is no picture, nothing is written and error keeps the message from ScreenPng.
  return bytes && WriteFileBytes(path, *bytes, error);
}

}  // namespace frontends
