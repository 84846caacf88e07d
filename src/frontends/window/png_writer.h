#pragma once
// Pictures of the emulated screen as PNG files: the same rasteriser as the window, written
// with zlib (8-bit RGB, no interlace).

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/raster.h"
#include "pc/host.h"

namespace frontends {

// The PNG file's bytes for a frame.
std::vector<uint8_t> EncodePng(const Frame& frame);

// Writes the frame to path (replacing the file); on failure `error` says why.
bool WritePng(const std::string& path, const Frame& frame, std::string& error);

// Renders the screen as the window shows it at emulated moment nowUs (for the blink phase) with
// the PC font from its standard place, and writes it as a PNG file.
bool SaveScreenPng(const std::string& path, const pc::TextScreen& screen, uint64_t nowUs,
                   std::string& error);

}  // namespace frontends
