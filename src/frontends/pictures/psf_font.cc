// Reading the PC font from a file: gzip-compressed as Debian ships it, or plain.

#include "frontends/pictures/psf_font.h"

#include <zlib.h>

#include <cstddef>
#include <vector>

#include "pc/quoted.h"

namespace frontends {
namespace {

constexpr size_t kMaxFontBytes = 1 << 20;

}  // namespace

bool LoadFontFile(const std::string& path, Font& font, std::string& error) {
  gzFile in = gzopen(path.c_str(), "rb");  // reads plain files unchanged as well
  if (!in) {
    error = "cannot open the PC font " + pc::Quoted(path) +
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
    error = "cannot read the PC font " + pc::Quoted(path) + ": the file is damaged";
    return false;
  }
  std::string why;
  if (!ParsePsf(bytes, font, why)) {
    error = "cannot use the PC font " + pc::Quoted(path) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace frontends
