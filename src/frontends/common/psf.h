#pragma once
// The PC's 8 x 16 code-page-437 font from a Linux console font image (PSF version 1 or 2).

#include <cstdint>
#include <span>
#include <string>

#include "frontends/common/raster.h"

namespace frontends {

// Parses an uncompressed PSF1 or PSF2 image. The font must be 8 dots wide and 16 high with at
// least 256 glyphs. Its Unicode table, when it has one, places the glyphs on code page 437;
// otherwise they are taken in their order. On failure `error` says why.
bool ParsePsf(std::span<const uint8_t> bytes, Font& font, std::string& error);

}  // namespace frontends
