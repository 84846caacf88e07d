// A live machine takes its time of day from the host's local time at power-on (unless one is
// configured) and then follows the host's monotonic clock, through a real midnight.

#include "pc/live_clock.h"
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

// The program waits one second on the tick count, as its delays do.
void WaitOneSecondOfTicks(Machine& m) {
  uint8_t seen = m.Peek(0x40, 0x6C);
  for (int tick = 0; tick < 18; ++tick) {
    uint8_t now;
    while ((now = m.Peek(0x40, 0x6C)) == seen) {
    }
    seen = now;
  }
}

// A host clock that reads earlier than before counts as no time passed: the next second of
// the program's takes a second of the host's, slept in a few long sleeps, not the time the
// host needs to get back to where it was.
TEST(LiveClock, AStepBackOfTheHostsClockIsNoTimePassed) {
  for (const int64_t back : {int64_t{1}, int64_t{2'000}, int64_t{10'000'000}}) {
    SCOPED_TRACE(back);
    FakeHostClock clock(12 * 3600);
    Machine m(LiveConfig(clock));
    SleepingHost host(clock);
    m.SetHost(&host);
    WaitOneSecondOfTicks(m);  // paced from here on
    const uint64_t before = m.nowUs();
    clock.Move(-back);
    const uint64_t slept = clock.sleptUs(), sleeps = clock.sleeps();
    WaitOneSecondOfTicks(m);
    EXPECT_GE(m.nowUs() - before, 940'000u);
    EXPECT_LE(clock.sleptUs() - slept, 1'100'000u) << "the host slept the step back off";
    EXPECT_LE(clock.sleeps() - sleeps, 40u) << "one sleep a tick, not a spin";
    // Computing after a step back sleeps only what it runs ahead.
    clock.Move(-back);
    const uint64_t beforeSpend = clock.sleptUs();
    m.Spend(10'000);
    EXPECT_LE(clock.sleptUs() - beforeSpend, 10'000u);
    m.SetHost(nullptr);
  }
}

TEST(LiveClock, HostTimeNeverGoesBackAndGoesOnFromTheLastReading) {
  FakeHostClock clock(12 * 3600);
  LiveClock live(clock);
  const uint64_t first = live.HostUs();
  clock.Move(-5'000'000);
  EXPECT_EQ(live.HostUs(), first);
  clock.Move(300);
  EXPECT_EQ(live.HostUs(), first + 300);
  clock.Move(-1);
  clock.Move(-1);
  EXPECT_EQ(live.HostUs(), first + 300) << "two steps back in a row";
  clock.Move(1);
  EXPECT_EQ(live.HostUs(), first + 301);
}

// Paused, the count stands at its last reading; it goes on from there when the last pause
// ends, and a Resume too many changes nothing.
TEST(LiveClock, APauseTakesTheTimeAwayOutOfTheCount) {
  FakeHostClock clock(12 * 3600);
  LiveClock live(clock);
  live.StartAt(1'000);
  clock.Move(500);
  EXPECT_EQ(live.ElapsedUs(), 1'500u);
  clock.Move(200);  // not read before the pause: it does not count
  live.Pause();
  live.Pause();
  EXPECT_TRUE(live.paused());
  clock.Move(60'000'000);
  EXPECT_EQ(live.ElapsedUs(), 1'500u);
  live.Resume();
  clock.Move(60'000'000);
  EXPECT_EQ(live.ElapsedUs(), 1'500u) << "still paused once";
  live.Resume();
  EXPECT_FALSE(live.paused());
  EXPECT_EQ(live.ElapsedUs(), 1'500u);
  clock.Move(100);
  EXPECT_EQ(live.ElapsedUs(), 1'600u);
  live.Resume();
  EXPECT_FALSE(live.paused());
  clock.Move(100);
  EXPECT_EQ(live.ElapsedUs(), 1'700u);
}

// A game paused for a minute goes on where it stood: the time of day and the emulated clock
// move on by the time it ran, not by the time away.
TEST(LiveClock, AMachinePausedForAMinuteDoesNotJumpAhead) {
  FakeHostClock clock(12 * 3600);
  Machine m(LiveConfig(clock));
  SleepingHost host(clock);
  m.SetHost(&host);
  WaitOneSecondOfTicks(m);
  const uint64_t before = m.nowUs();
  const std::string time = m.console().TimeText();
  m.liveClock().Pause();
  clock.Move(60'000'000);
  EXPECT_EQ(m.nowUs(), before);
  m.liveClock().Resume();
  EXPECT_LT(m.nowUs() - before, 10'000u);
  EXPECT_EQ(m.console().TimeText(), time);
  WaitOneSecondOfTicks(m);
  EXPECT_LT(m.nowUs() - before, 1'100'000u);
  m.SetHost(nullptr);
}

}  // namespace
}  // namespace pc::testing
