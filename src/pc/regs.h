#pragma once
// Processor registers as a software interrupt sees them, and far pointers.

#include <cstdint>

namespace pc {

// The bytes and words of a value, as the PC stores it: low first.
constexpr uint8_t LowByte(uint32_t v) {
  return static_cast<uint8_t>(v & 0xFF);
}
constexpr uint8_t HighByte(uint32_t v) {
  return static_cast<uint8_t>((v >> 8) & 0xFF);
}
constexpr uint16_t LowWord(uint32_t v) {
  return static_cast<uint16_t>(v & 0xFFFF);
}
constexpr uint16_t HighWord(uint32_t v) {
  return static_cast<uint16_t>(v >> 16);
}

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  bool carry = false;  // CF on return: DOS reports errors through it
  bool zero = false;   // ZF on return: INT 16h AH=01h/11h reports "no key" through it

  uint8_t ah() const { return HighByte(ax); }
  uint8_t al() const { return LowByte(ax); }
  uint8_t bh() const { return HighByte(bx); }
  uint8_t bl() const { return LowByte(bx); }
  uint8_t ch() const { return HighByte(cx); }
  uint8_t cl() const { return LowByte(cx); }
  uint8_t dh() const { return HighByte(dx); }
  uint8_t dl() const { return LowByte(dx); }
  void setAh(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void setAl(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void setBh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
  void setBl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
  void setCh(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | (v << 8)); }
  void setCl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
  void setDh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }
  void setDl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
};

struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint32_t linear() const { return (static_cast<uint32_t>(segment) << 4) + offset; }
  bool operator==(const FarPtr&) const = default;
};

}  // namespace pc
