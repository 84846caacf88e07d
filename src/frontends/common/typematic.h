#pragma once
// The keyboard's own key repeat: a held key repeats after the typematic delay, then at the
// typematic rate, counted in emulated time (the host's repeat is ignored). The PC keyboard's
// setting after reset is 500 ms and 10.9 characters a second.

#include <cstdint>
#include <optional>

#include "frontends/common/bios_keyboard.h"

namespace frontends {

class Typematic {
 public:
  static constexpr uint64_t kDelayUs = 500'000;
  static constexpr uint64_t kPeriodUs = 91'743;  // 1 / 10.9 s

  // The last key pressed is the one that repeats, as on a PC keyboard.
  void Press(PcKey key, uint64_t nowUs) {
    key_ = key;
    nextUs_ = nowUs + kDelayUs;
  }
  void Release(PcKey key) {
    if (key_ && *key_ == key) key_.reset();
  }
  void ReleaseAll() { key_.reset(); }
  // The held key when a repeat is due at nowUs (then the next one is scheduled), else none.
  // After a long gap only one repeat is given, as the keyboard's buffer would hold.
  std::optional<PcKey> Due(uint64_t nowUs) {
    if (!key_ || nowUs < nextUs_) return std::nullopt;
    nextUs_ = nowUs - (nowUs - nextUs_) % kPeriodUs + kPeriodUs;
    return key_;
  }
  // When the next repeat is due, or UINT64_MAX.
  uint64_t NextUs() const { return key_ ? nextUs_ : UINT64_MAX; }

 private:
  std::optional<PcKey> key_;
  uint64_t nextUs_ = 0;
};

}  // namespace frontends
