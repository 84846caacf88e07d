/*
 * Builds the quoted copy in one pass over the bytes.
 */
#include "pc/quoted.h"

namespace pc {

std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    // Unsigned, since bytes from 0x80 up may be negative as char and would pass for control bytes
    // below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace pc
