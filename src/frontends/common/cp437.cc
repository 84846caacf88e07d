#include "frontends/common/cp437.h"

namespace frontends {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2588 gives 2h, 16h and 08h, stored as E2h 96h 88h.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp437ToUtf8(uint8_t ch) {
  std::string out;
  AppendUtf8(out, kCp437ToUnicode[ch]);
  return out;
}

namespace {

// One ASCII stand-in per character; 20h..7Eh are themselves.
constexpr char kAscii[257] =
    " oo****.#o#mfdd*"   // 00h
    "><|!PS_|^v><L-^v"   // 10h
    " !\"#$%&'()*+,-./"  // 20h
    "0123456789:;<=>?"   // 30h
    "@ABCDEFGHIJKLMNO"   // 40h
    "PQRSTUVWXYZ[\\]^_"  // 50h
    "`abcdefghijklmno"   // 60h
    "pqrstuvwxyz{|}~^"   // 70h
    "CueaaaaceeeiiiAA"   // 80h
    "EaAooouuyOUcLYPf"   // 90h
    "aiounNao?++%%!<>"   // A0h
    ":%#|++++++|+++++"   // B0h
    "++++-++++++++-++"   // C0h
    "+++++++++++#####"   // D0h
    "aBGpSsmtFTOdinEn"   // E0h
    "=+><()/=o..vn2# "   // F0h
    ;

}  // namespace

char Cp437ToAscii(uint8_t ch) {
  // A uint8_t ends at 255, so the index stays inside the 257 entries, the last of which holds the
  // string's closing zero.
  return kAscii[ch];
}

char Cp437ToLineDrawing(uint8_t ch) {
  // B3h..DAh, the box drawing; the shades and blocks around them have no lines.
  constexpr char kLines[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";  // B3h..DAh
  static_assert(sizeof kLines - 1 == 0xDA - 0xB3 + 1);
  return ch >= 0xB3 && ch <= 0xDA ? kLines[ch - 0xB3] : '\0';
}

}  // namespace frontends
