#pragma once
// BIOS key words as a US PC keyboard gives them through INT 16h: the scan code in the high
// byte, the character in the low byte. Keys without a character (function keys, the cursor
// block, Alt combinations) have character 0. Shared by every front end and the headless runner.

#include <array>
#include <cstdint>
#include <string_view>

namespace frontends {

constexpr uint16_t KeyWord(uint8_t scanCode, uint8_t character) {
  return static_cast<uint16_t>((scanCode << 8) | character);
}

inline constexpr uint16_t kKeyEsc = 0x011B;
inline constexpr uint16_t kKeyEnter = 0x1C0D;
inline constexpr uint16_t kKeyTab = 0x0F09;
inline constexpr uint16_t kKeyShiftTab = 0x0F00;
inline constexpr uint16_t kKeyBackspace = 0x0E08;
inline constexpr uint16_t kKeySpace = 0x3920;
inline constexpr uint16_t kKeyUp = 0x4800;
inline constexpr uint16_t kKeyDown = 0x5000;
inline constexpr uint16_t kKeyLeft = 0x4B00;
inline constexpr uint16_t kKeyRight = 0x4D00;
inline constexpr uint16_t kKeyHome = 0x4700;
inline constexpr uint16_t kKeyEnd = 0x4F00;
inline constexpr uint16_t kKeyPgUp = 0x4900;
inline constexpr uint16_t kKeyPgDn = 0x5100;
inline constexpr uint16_t kKeyIns = 0x5200;
inline constexpr uint16_t kKeyDel = 0x5300;
inline constexpr uint16_t kKeyCtrlBreak = 0x0000;  // what the BIOS stores for Ctrl-Break

// The scan code of the key that types a printable ASCII character (20h..7Eh), shifted or not;
// 0 for anything else.
inline constexpr std::array<uint8_t, 95> kPrintableScanCodes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

constexpr uint8_t ScanCodeOf(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 0x20 && u <= 0x7E) ? kPrintableScanCodes[u - 0x20] : 0;
}

// The key word of a printable ASCII character; 0 when c is not printable.
constexpr uint16_t PrintableKeyWord(char c) {
  const uint8_t scan = ScanCodeOf(c);
  return scan == 0 ? 0 : KeyWord(scan, static_cast<uint8_t>(c));
}

// F1..F10 and their Shift, Ctrl and Alt forms (n = 1..10).
constexpr uint16_t FunctionKeyWord(int n) {
  return KeyWord(static_cast<uint8_t>(0x3A + n), 0);
}
constexpr uint16_t ShiftFunctionKeyWord(int n) {
  return KeyWord(static_cast<uint8_t>(0x53 + n), 0);
}
constexpr uint16_t CtrlFunctionKeyWord(int n) {
  return KeyWord(static_cast<uint8_t>(0x5D + n), 0);
}
constexpr uint16_t AltFunctionKeyWord(int n) {
  return KeyWord(static_cast<uint8_t>(0x67 + n), 0);
}
inline constexpr uint16_t kKeyF11 = 0x8500;
inline constexpr uint16_t kKeyF12 = 0x8600;

// Alt with a letter: character 0 and the letter's scan code. letter is A..Z or a..z.
constexpr uint16_t AltLetterKeyWord(char letter) {
  return KeyWord(ScanCodeOf(letter), 0);
}

// Ctrl with a letter: the control character (01h..1Ah) and the letter's scan code.
constexpr uint16_t CtrlLetterKeyWord(char letter) {
  const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  return KeyWord(ScanCodeOf(upper), static_cast<uint8_t>(upper - '@'));
}

// Alt with any other printable key, as an enhanced keyboard gives it: character 0 and the
// key's scan code, except the number row, which has its own codes (Alt-1 78h .. Alt-= 83h).
constexpr uint16_t AltKeyWord(char c) {
  if (c >= '1' && c <= '9') return KeyWord(static_cast<uint8_t>(0x78 + (c - '1')), 0);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return KeyWord(ScanCodeOf(c), 0);
}

// The keys that come in four forms, plain and with Shift, Ctrl or Alt (Alt wins over Ctrl,
// Ctrl over Shift, as the PC keyboard BIOS decides): the terminal decodes its escape sequences
// into these words and the headless runner's key names ("Ctrl-Up", "Shift-F1") give the same.
struct ModifiedKey {
  std::string_view name;
  uint16_t plain, shift, ctrl, alt;
};

inline constexpr std::array<ModifiedKey, 26> kModifiedKeys = {{
    {"Up", 0x4800, 0x4800, 0x8D00, 0x9800},   {"Down", 0x5000, 0x5000, 0x9100, 0xA000},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0x9B00}, {"Right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700}, {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0x9900}, {"PgDn", 0x5100, 0x5100, 0x7600, 0xA100},
    {"Ins", 0x5200, 0x5200, 0x9200, 0xA200},  {"Del", 0x5300, 0x5300, 0x9300, 0xA300},
    {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},   {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},   {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},   {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},   {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},   {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},  {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},  {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"Esc", 0x011B, 0x011B, 0x011B, 0x0100},  {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
}};

// The named keys a script or a user can give.
struct NamedKey {
  std::string_view name;
  uint16_t word;
};

inline constexpr std::array<NamedKey, 24> kNamedKeys = {{
    {"Esc", kKeyEsc},
    {"Enter", kKeyEnter},
    {"Tab", kKeyTab},
    {"Backspace", kKeyBackspace},
    {"Space", kKeySpace},
    {"Up", kKeyUp},
    {"Down", kKeyDown},
    {"Left", kKeyLeft},
    {"Right", kKeyRight},
    {"Home", kKeyHome},
    {"End", kKeyEnd},
    {"PgUp", kKeyPgUp},
    {"PgDn", kKeyPgDn},
    {"Ins", kKeyIns},
    {"Del", kKeyDel},
    {"Ctrl-Break", kKeyCtrlBreak},
    {"Shift-Tab", kKeyShiftTab},
    {"F11", kKeyF11},
    {"F12", kKeyF12},
    {"Ctrl-Left", 0x7300},
    {"Ctrl-Right", 0x7400},
    {"Ctrl-Home", 0x7700},
    {"Ctrl-End", 0x7500},
    {"Ctrl-Enter", 0x1C0A},
}};

}  // namespace frontends
