#pragma once
// The PC's 8 x 16 code-page-437 font, read from a Linux console font file (PSF version 1 or 2,
// plain or gzip-compressed; frontends/common/psf.h parses it).

#include <string>

#include "frontends/common/psf.h"

namespace frontends {

inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// Reads and parses a font file (gzip or plain). A missing file gives a message that names the
// package that provides the font.
bool LoadFontFile(const std::string& path, Font& font, std::string& error);

}  // namespace frontends
