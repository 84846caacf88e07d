#pragma once
// The host's clocks for a live machine under test: a monotonic clock that moves only when the
// machine sleeps or the test says so, and a local time of day the test sets, so a live run is
// as repeatable as a simulated one and a real midnight can be had at any hour.

#include <cstdint>

#include "pc/host_clock.h"

namespace doralu::testing {

class FakeHostClock final : public pc::HostClock {
 public:
  explicit FakeHostClock(uint32_t localSecondsSinceMidnight)
      : localSeconds_(localSecondsSinceMidnight) {}
  uint64_t MonotonicUs() override { return nowUs_; }
  void SleepUs(uint64_t us) override {
    nowUs_ += us;
    sleptUs_ += us;
    ++sleeps_;
  }
  uint32_t LocalSecondsSinceMidnight() override { return localSeconds_; }
  // The host's time moves on by itself (a stopped process, another program's turn), or steps
  // back (negative), as a virtual machine's clock may.
  void Move(int64_t us) { nowUs_ = static_cast<uint64_t>(static_cast<int64_t>(nowUs_) + us); }
  uint64_t sleptUs() const { return sleptUs_; }
  uint64_t sleeps() const { return sleeps_; }

 private:
  uint64_t nowUs_ = 7'000'000'000;  // any moment: the machine counts from its power-on
  uint32_t localSeconds_;
  uint64_t sleptUs_ = 0;
  uint64_t sleeps_ = 0;
};

}  // namespace doralu::testing
