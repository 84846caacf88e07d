// A live machine takes its time of day from the host's local time at power-on (unless one is
// configured) and then follows the host's monotonic clock, through a real midnight.

#include "pc/console.h"
#include "pc_test_support.h"
#include "support/fake_host_clock.h"

namespace pc::testing {
namespace {

using doralu::testing::FakeHostClock;

// A live host with nothing to deliver: an idle point sleeps until the polled source changes.
class SleepingHost : public Host {
 public:
  explicit SleepingHost(HostClock& clock) : clock_(clock) {}
  void Idle(Machine& m, const IdleRequest& request) override {
    if (request.wakeAtUs == kNever) throw PowerOff{2};
    if (request.wakeAtUs > m.nowUs()) clock_.SleepUs(request.wakeAtUs - m.nowUs());
  }
  void PlayTone(const Tone&) override {}

 private:
  HostClock& clock_;
};

MachineConfig LiveConfig(FakeHostClock& clock) {
  MachineConfig c;
  c.clock = ClockMode::Live;
  c.hostClock = &clock;
  return c;
}

TEST(LiveTimeOfDay, PowersOnAtTheHostsTimeOfDayUnlessOneIsGiven) {
  FakeHostClock clock(7 * 3600 + 5 * 60 + 9);
  Machine live(LiveConfig(clock));
  EXPECT_EQ(live.console().TimeText(), "07:05:09");

  MachineConfig given = LiveConfig(clock);
  given.startSecondsSinceMidnight = 3600;
  Machine overridden(given);
  EXPECT_EQ(overridden.console().TimeText(), "01:00:00");

  MachineConfig simulated;
  simulated.hostClock = &clock;
  Machine headless(simulated);
  EXPECT_EQ(headless.console().TimeText(), "12:00:00") << "simulated runs repeat themselves";
}

TEST(LiveTimeOfDay, ARealMidnightRestartsTheCountOnceAndTheTimeGoesOn) {
  FakeHostClock clock(23 * 3600 + 59 * 60 + 58);
  Machine m(LiveConfig(clock));
  SleepingHost host(clock);
  m.SetHost(&host);
  Console& con = m.console();
  EXPECT_EQ(con.TimeText(), "23:59:58");
  // The program busy-waits on the tick count for four seconds, as its delays do.
  uint8_t seen = m.Peek(0x40, 0x6C);
  for (int tick = 0; tick < 73; ++tick) {
    uint8_t now;
    while ((now = m.Peek(0x40, 0x6C)) == seen) {
    }
    seen = now;
  }
  EXPECT_EQ(con.TimeText(), "00:00:02");
  Regs first = Call(m, 0x1A, 0x0000);
  EXPECT_EQ(first.al(), 1) << "the midnight flag";
  EXPECT_LT((uint32_t{first.cx} << 16 | first.dx), 19u * 3);
  EXPECT_EQ(Call(m, 0x1A, 0x0000).al(), 0) << "reported once";
  m.SetHost(nullptr);
}

// A web page's monotonic clock starts near 0 when the page loads, so it can have run for less
// than the emulated time the start-up computed before the first idle point.
class YoungHostClock final : public HostClock {
 public:
  uint64_t MonotonicUs() override { return nowUs_; }
  void SleepUs(uint64_t us) override { nowUs_ += us; }
  uint32_t LocalSecondsSinceMidnight() override { return 12 * 3600; }

 private:
  uint64_t nowUs_ = 1000;
};

TEST(LiveClock, FollowsAHostClockYoungerThanTheStartUpsComputing) {
  YoungHostClock clock;
  MachineConfig config;
  config.clock = ClockMode::Live;
  config.hostClock = &clock;
  Machine m(config);
  SleepingHost host(clock);
  m.SetHost(&host);
  m.Spend(200'000);  // before the first idle point: charged time alone
  const uint64_t start = m.nowUs();
  m.Idle({start + 50'000, KeyRead::None});
  clock.SleepUs(100'000);
  EXPECT_GE(m.nowUs(), start + 100'000) << "the emulated clock follows the host's again";
  m.SetHost(nullptr);
}

}  // namespace
}  // namespace pc::testing
