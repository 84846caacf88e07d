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

// A process stopped and continued (SIGCONT) counts the time since its clock was last read as a
// pause, whether or not anything paused it beforehand.
TEST(LiveClock, AContinuedProcessCountsTheTimeAwayAsAPause) {
  FakeHostClock clock(12 * 3600);
  LiveClock live(clock), paused(clock);
  live.StartAt(0);
  paused.StartAt(0);
  clock.Move(1'000);
  EXPECT_EQ(live.ElapsedUs(), 1'000u);
  EXPECT_EQ(paused.ElapsedUs(), 1'000u);
  paused.Pause();
  clock.Move(30'000'000);  // stopped
  LiveClock::NoteContinued();
  EXPECT_EQ(live.ElapsedUs(), 1'000u);
  clock.Move(250);
  EXPECT_EQ(live.ElapsedUs(), 1'250u);
  EXPECT_EQ(paused.ElapsedUs(), 1'000u) << "still paused";
  paused.Resume();
  clock.Move(250);
  EXPECT_EQ(paused.ElapsedUs(), 1'250u);
  LiveClock later(clock);  // made after the continue: nothing to make up for
  later.StartAt(0);
  clock.Move(100);
  EXPECT_EQ(later.ElapsedUs(), 100u);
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

// A host that counts its idle points, sleeping through each as a live one does.
class CountingHost : public Host {
 public:
  explicit CountingHost(HostClock& clock) : clock_(clock) {}
  void Idle(Machine& m, const IdleRequest& request) override {
    ++idles;
    if (request.wakeAtUs > m.nowUs()) clock_.SleepUs(request.wakeAtUs - m.nowUs());
  }
  void PlayTone(const Tone&) override {}
  int idles = 0;

 private:
  HostClock& clock_;
};

// The program's port waits (the retrace guard's runs, the display probe, a delay's timer polling)
// are answered in one step on a live clock too: the host is woken once to sleep off the whole
// wait, not at every reading that runs ahead of it, and the wait ends at the same emulated
// moment as on a simulated clock from the same moment.
TEST(LiveClock, APortWaitWakesTheHostOnceAndEndsWhereASimulatedOneDoes) {
  struct Case {
    const char* name;
    Adapter adapter;
    bool (*wait)(Machine& m);
  } cases[] = {
      {"a run of 60 retrace waits", Adapter::Vga,
       [](Machine& m) { return m.WaitForPortEdges(0x3DA, 0x01, 1000, 60); }},
      {"200 line edges of a monochrome card", Adapter::Mda,
       [](Machine& m) { return m.WaitForPortEdges(0x3BA, 0x01, 1000, 200); }},
      {"the display probe's wait for a Hercules sync edge", Adapter::Hercules,
       [](Machine& m) {
         const uint8_t first = m.In(0x3BA) & 0x80;
         return m.PollPort(0x3BA, 0x80, first ^ 0x80, 100000);
       }},
      {"a 10 ms delay on timer channel 2", Adapter::Cga,
       [](Machine& m) {
         m.Out(0x43, 0xB0);
         m.Out(0x42, LowByte(11932));
         m.Out(0x42, HighByte(11932));
         m.Out(0x61, 0x01);
         return m.PollTimerCount(0x80, 0x8000, 0x8000, 10'000'000, m.nowUs() + 55000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHostClock clock(12 * 3600);
    MachineConfig config = LiveConfig(clock);
    config.adapter = c.adapter;
    Machine live(config);
    CountingHost host(clock);
    live.SetHost(&host);
    live.Idle({live.nowUs() + 1, KeyRead::None});  // the first idle point: the clock is paced
    const uint64_t startUs = live.nowUs();
    host.idles = 0;
    const bool found = c.wait(live);
    const uint64_t liveUs = live.nowUs() - startUs;
    EXPECT_LE(host.idles, 1) << "woken for every reading";

    MachineConfig simulatedConfig;
    simulatedConfig.adapter = c.adapter;
    Machine simulated(simulatedConfig);
    simulated.AdvanceTo(startUs);
    ASSERT_EQ(simulated.nowUs(), startUs);
    EXPECT_EQ(c.wait(simulated), found);
    EXPECT_EQ(simulated.nowUs() - startUs, liveUs);
    EXPECT_GT(liveUs, 2000u) << "a wait long enough to run ahead of the host";
    live.SetHost(nullptr);
  }
}

}  // namespace
}  // namespace pc::testing
