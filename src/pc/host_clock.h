#pragma once
// The host's clocks as a live machine reads them: the monotonic clock its pace follows, the
// sleep that waits off computing run ahead, and the local time of day that DOS read from the
// real-time clock at power-on. A test hands the machine a clock of its own (MachineConfig).

#include <cstdint>

namespace pc {

class HostClock {
 public:
  virtual ~HostClock() = default;
  virtual uint64_t MonotonicUs() = 0;
  virtual void SleepUs(uint64_t us) = 0;
  // Whole seconds since local midnight, 0 .. 86399.
  virtual uint32_t LocalSecondsSinceMidnight() = 0;
};

// The host's own: std::chrono::steady_clock, a thread sleep and localtime.
HostClock& SystemHostClock();

}  // namespace pc
