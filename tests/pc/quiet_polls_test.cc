// A live machine whose program only polls its input (the Setup menu's loop: a key read without
// waiting, the mouse's presses and position) lets the host sleep until input comes, instead of
// waking it at every tick; a loop that does anything else (reads the time, writes the screen,
// reads a port) still wakes at every tick. Either way the emulated time is the host's, so the
// program finds the ticks of a long wait counted when it goes on.

#include <cstddef>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc_test_support.h"
#include "support/fake_host_clock.h"

namespace pc::testing {
namespace {

using doralu::testing::FakeHostClock;

constexpr uint32_t kStartSeconds = 10 * 3600;

MachineConfig LiveConfig(FakeHostClock& clock) {
  MachineConfig c;
  c.clock = ClockMode::Live;
  c.hostClock = &clock;
  c.startSecondsSinceMidnight = kStartSeconds;
  return c;
}

// A live host that sleeps until the moment asked for and strikes a key at keyAtUs of its own
// time (the host's clock, as a player's key comes); a wait for input alone with no key to come
// ends the run.
class KeyAtHost : public Host {
 public:
  KeyAtHost(FakeHostClock& clock, uint64_t keyAtUs) : clock_(clock), keyAtUs_(keyAtUs) {}
  void Idle(Machine& m, const IdleRequest& request) override {
    ++idles;
    if (request.wakeAtUs == kNever) ++untilInput;
    const uint64_t now = clock_.MonotonicUs();
    const uint64_t wakeAt =
        request.wakeAtUs == kNever
            ? kNever
            : now + (request.wakeAtUs > m.nowUs() ? request.wakeAtUs - m.nowUs() : 0);
    if (!struck_ && keyAtUs_ <= wakeAt) {
      if (keyAtUs_ > now) clock_.SleepUs(keyAtUs_ - now);
      struck_ = true;
      m.PressKey(0x011B);  // Esc
      return;
    }
    if (wakeAt == kNever) throw PowerOff{2};
    if (wakeAt > now) clock_.SleepUs(wakeAt - now);
  }
  void PlayTone(const Tone&) override {}
  int idles = 0;
  int untilInput = 0;

 private:
  FakeHostClock& clock_;
  uint64_t keyAtUs_;
  bool struck_ = false;
};

// The Setup menu's pass, plus whatever else a loop does each time round.
std::string MenuPass(Machine& m, void (*also)(Machine&)) {
  const std::string key = m.console().ReadKeyNoWait();
  Call(m, 0x33, 0x0005, 0);
  Call(m, 0x33, 0x0003);
  if (also != nullptr) also(m);
  return key;
}

TEST(QuietPolls, AMenuLoopSleepsUntilTheKeyAndFindsTheTicksOfTheWaitCounted) {
  FakeHostClock clock(kStartSeconds);
  Machine live(LiveConfig(clock));
  Call(live, 0x33, 0x0000);
  const uint64_t keyAtUs = clock.MonotonicUs() + 600'500'000;  // ten minutes on
  KeyAtHost host(clock, keyAtUs);
  live.SetHost(&host);
  std::string key;
  for (int pass = 0; pass < 100'000 && key.empty(); ++pass) key = MenuPass(live, nullptr);
  ASSERT_EQ(key, "\x1B");
  EXPECT_LE(host.idles, 40) << "woken at every tick of ten minutes (some 11 000)";
  EXPECT_GE(host.untilInput, 1);
  // The key came ten minutes after power-on, and the program sees it then: the count of ticks,
  // the time of day and the clock are those of a PC that polled all the while.
  EXPECT_NEAR(double(live.nowUs()), 600.5e6, 6000);
  MachineConfig simulated;  // a simulated clock, moved to the same moment
  simulated.startSecondsSinceMidnight = kStartSeconds;
  Machine same(simulated);
  same.AdvanceTo(live.nowUs());
  const Regs liveTicks = Call(live, 0x1A, 0x0000);
  const Regs pcTicks = Call(same, 0x1A, 0x0000);
  EXPECT_EQ(liveTicks.cx, pcTicks.cx);
  EXPECT_EQ(liveTicks.dx, pcTicks.dx);
  EXPECT_EQ(live.console().TimeText(), "10:10:00");
  EXPECT_EQ(live.console().TimeText(), same.console().TimeText());
  live.SetHost(nullptr);
}

TEST(QuietPolls, ALoopThatDoesMoreThanPollWakesAtEveryTick) {
  struct Case {
    const char* name;
    void (*also)(Machine&);
  } cases[] = {
      {"the time of day read", [](Machine& m) { m.console().SecondsSinceMidnight(); }},
      {"the tick count read through INT 1Ah", [](Machine& m) { Call(m, 0x1A, 0x0000); }},
      {"the tick count read in memory", [](Machine& m) { m.Peek(0x40, 0x6C); }},
      {"a port read", [](Machine& m) { m.In(0x61); }},
      {"the same cell written again", [](Machine& m) { m.PokeWord(0xB800, 0, 0x0741); }},
      {"a line read from a file", [](Machine& m) { m.console().ReadLine(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHostClock clock(kStartSeconds);
    Machine live(LiveConfig(clock));
    Call(live, 0x33, 0x0000);
    const uint64_t keyAtUs = clock.MonotonicUs() + 2'000'000;
    KeyAtHost host(clock, keyAtUs);
    live.SetHost(&host);
    std::string key;
    EXPECT_NO_THROW(for (int pass = 0; pass < 100'000 && key.empty(); ++pass) key =
                        MenuPass(live, c.also));
    EXPECT_EQ(key, "\x1B");
    EXPECT_EQ(host.untilInput, 0);
    EXPECT_GE(host.idles, 36) << "two seconds of ticks";
    live.SetHost(nullptr);
  }
}

// Input that comes while the program polls starts the watch over: the program may answer it,
// so the host is woken at every tick again until the loop has stood still for a while.
TEST(QuietPolls, InputStartsTheWatchOver) {
  FakeHostClock clock(kStartSeconds);
  Machine live(LiveConfig(clock));
  Call(live, 0x33, 0x0000);
  std::vector<IdleRequest> asked;
  class MovingHost final : public Host {
   public:
    MovingHost(FakeHostClock& clock, std::vector<IdleRequest>& asked)
        : clock_(clock), asked_(asked) {}
    void Idle(Machine& m, const IdleRequest& request) override {
      asked_.push_back(request);
      if (request.wakeAtUs == kNever) {
        clock_.SleepUs(1'000'000);
        x_ = x_ == 80 ? 160 : 80;
        m.MoveMouse(x_, 80, 0);  // the player moves the mouse a second later
        return;
      }
      if (request.wakeAtUs > m.nowUs()) clock_.SleepUs(request.wakeAtUs - m.nowUs());
    }
    void PlayTone(const Tone&) override {}

   private:
    FakeHostClock& clock_;
    std::vector<IdleRequest>& asked_;
    int x_ = 80;
  } host(clock, asked);
  live.SetHost(&host);
  auto untilInputAt = [&] {
    std::vector<size_t> at;
    for (size_t i = 0; i < asked.size(); ++i)
      if (asked[i].wakeAtUs == kNever) at.push_back(i);
    return at;
  };
  for (int pass = 0; pass < 2000 && asked.size() < 2000; ++pass) MenuPass(live, nullptr);
  const std::vector<size_t> at = untilInputAt();
  ASSERT_GE(at.size(), 2u) << "the loop never waited for input alone";
  EXPECT_GE(at[1] - at[0], 2u * 4) << "polls that each wait for the next tick in between";
  for (size_t i = at[0] + 1; i < at[1]; ++i) EXPECT_NE(asked[i].wakeAtUs, kNever) << i;
  live.SetHost(nullptr);
}

// A simulated clock's idle points stay as they were: scripts and their traces repeat.
TEST(QuietPolls, ASimulatedClockStillWaitsTickByTick) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  Call(m, 0x33, 0x0000);
  for (int pass = 0; pass < 100; ++pass) MenuPass(m, nullptr);
  ASSERT_FALSE(host.idles.empty());
  for (const IdleRequest& request : host.idles) EXPECT_NE(request.wakeAtUs, kNever);
  EXPECT_NEAR(double(m.nowUs()) / 54925.0, 100, 2);
}

}  // namespace
}  // namespace pc::testing
