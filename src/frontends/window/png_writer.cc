/*
 * Turns a text screen or a finished frame into a PNG file. SaveScreenPng rasterises the screen and
 * passes the frame to WritePng, which has EncodePng build the whole file in memory before it opens
 * the path. The encoder puts out the signature, then header, pixel data and end marker through one
 * chunk helper.
 */
#include "frontends/window/png_writer.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/window/psf_font.h"

namespace frontends {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Most significant byte first, as PNG stores its integers: 720 goes out as 00 00 02 D0.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers type and data but not the length, so it starts at typeAt.
  Put32(out, uint32_t(crc32(0, out.data() + typeAt, uInt(out.size() - typeAt))));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Frame& frame) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, kFrameWidth);
  Put32(header, kFrameHeight);
  header.insert(header.end(),
                {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  Chunk(out, "IHDR", header);

  std::vector<uint8_t> raw;
  raw.reserve(kFrameHeight * (1 + kFrameWidth * 3));
  for (int y = 0; y < kFrameHeight; ++y) {
    raw.push_back(0);  // filter type None
    for (int x = 0; x < kFrameWidth; ++x) {
      const uint32_t p = frame.at(x, y);
      raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  }
  // The worst-case size; compress2 replaces it with the length used, to which packed is then cut.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION);
  packed.resize(packedSize);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::string& path, const Frame& frame, std::string& error) {
  const std::vector<uint8_t> bytes = EncodePng(frame);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Saved because fclose may change errno; fclose also flushes buffered bytes, so a full disk may
  // show only there.
  const int savedErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : savedErrno);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

bool SaveScreenPng(const std::string& path, const pc::TextScreen& screen, uint64_t nowUs,
                   std::string& error) {
  static Font font;
  static bool loaded = false;
  // A failed load leaves loaded false, so the next call tries again; after a success the font is
  // kept.
  if (!loaded && !LoadFontFile(kDefaultFontPath, font, error)) return false;
  loaded = true;
  Frame frame;
  RenderScreen(screen, font, BlinkPhaseAt(screen.adapter, nowUs), frame);
  return WritePng(path, frame, error);
}

}  // namespace frontends
