#pragma once
// The PC's 8 x 16 code-page-437 font, read from a Linux console font file (PSF version 1 or 2,
// plain or gzip-compressed).

#include <cstdint>
#include <span>
#include <string>

#include "frontends/window/raster.h"

namespace frontends {

inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// Parses an uncompressed PSF1 or PSF2 image. The font must be 8 dots wide and 16 high with at
// least 256 glyphs. Its Unicode table, when it has one, places the glyphs on code page 437;
// otherwise they are taken in their order. On failure `error` says why.
bool ParsePsf(std::span<const uint8_t> bytes, Font& font, std::string& error);

// Reads and parses a font file (gzip or plain). A missing file gives a message that names the
// package that provides the font.
bool LoadFontFile(const std::string& path, Font& font, std::string& error);

}  // namespace frontends
