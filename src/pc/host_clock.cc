// The host's own clocks.

#include "pc/host_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace pc {

namespace {

// Takes monotonic time, sleep and local time of day straight from the standard library and keeps
// no state, so one shared instance is enough.
class SystemClock final : public HostClock {
 public:
  uint64_t MonotonicUs() override {
    // The clock's epoch is arbitrary, so only differences between readings mean anything.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  void SleepUs(uint64_t us) override { std::this_thread::sleep_for(std::chrono::microseconds(us)); }
  uint32_t LocalSecondsSinceMidnight() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Noon stands in when the conversion fails.
    if (localtime_r(&now, &local) == nullptr) return 12 * 3600;
    // A leap second (tm_sec 60) is the day's last second.
    const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // 23:59:60 adds up to 86400 and becomes 86399.
    return static_cast<uint32_t>(seconds > 86399 ? 86399 : seconds);
  }
};

}  // namespace

HostClock& SystemHostClock() {
  // Built on the first call; callers do not own it.
  static SystemClock clock;
  return clock;
}

}  // namespace pc
