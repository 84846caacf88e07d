// The system BIOS: equipment, the tick count and its midnight restart, the vector table's
// dispatch, and simulated time jumping over the program's waits.

#include <chrono>
#include <thread>

#include "pc_test_support.h"

namespace pc::testing {
namespace {

TEST(Equipment, ColourAdapterReportsColourModeAndMemory) {
  Machine m;
  uint16_t equipment = Call(m, 0x11, 0).ax;
  EXPECT_EQ((equipment >> 4) & 3, 2);
  EXPECT_EQ(m.PeekWord(0x40, 0x10), equipment);
  EXPECT_EQ(m.PeekWord(0x40, 0x13), 640);
  EXPECT_EQ(m.Peek(0x40, 0x96) & 0x10, 0x10);
}

uint32_t TickCount(Machine& m) {
  Regs r = Call(m, 0x1A, 0x0000);
  return (uint32_t{r.cx} << 16) | r.dx;
}

TEST(TimeOfDay, TicksAt18Point2PerSecond) {
  MachineConfig c;
  c.startSecondsSinceMidnight = 0;
  Machine m(c);
  uint32_t start = TickCount(m);
  m.Spend(10'000'000);
  EXPECT_EQ(TickCount(m) - start, 182u);
  EXPECT_EQ(m.PeekWord(0x40, 0x6C), (start + 182) & 0xFFFF);
}

TEST(TimeOfDay, StartsAtTheConfiguredTime) {
  MachineConfig c;
  c.startSecondsSinceMidnight = 3600;
  Machine m(c);
  EXPECT_EQ(TickCount(m), 3600ull * kTicksPerDay / 86400 + 1);  // rounded up to a tick
  EXPECT_NEAR(m.secondsSinceMidnight(), 3600.0, 0.06);
}

TEST(TimeOfDay, MidnightRestartsTheCountAndRaisesTheFlagOnce) {
  Machine m;
  m.PokeWord(0x40, 0x6C, (kTicksPerDay - 1) & 0xFFFF);
  m.PokeWord(0x40, 0x6E, (kTicksPerDay - 1) >> 16);
  m.Spend(60'000);  // one tick
  Regs first = Call(m, 0x1A, 0x0000);
  EXPECT_EQ(first.cx, 0);
  EXPECT_EQ(first.dx, 0);
  EXPECT_EQ(first.al(), 1);
  Regs second = Call(m, 0x1A, 0x0000);
  EXPECT_EQ(second.al(), 0);
}

TEST(TimeOfDay, SetCountStartsFromTheGivenValue) {
  Machine m;
  Call(m, 0x1A, 0x0100, 0, 0x0012, 0x3456);
  EXPECT_EQ(TickCount(m), 0x123456u);
}

TEST(SimulatedTime, WaitingFifteenSecondsOnTheTickCountCostsOnlyIdlePoints) {
  Machine m;
  uint32_t target = TickCount(m) + 273;
  // Every unchanged poll jumps to the next tick.
  EXPECT_TRUE(PollUntil([&] { return TickCount(m) >= target; }, 2 * 273 + 3));
  EXPECT_NEAR(double(m.nowUs()) / 1e6, 273 / 18.2065, 0.06);
}

TEST(SimulatedTime, PollOfTheTickByteAsksTheHostToWaitForTheNextTick) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  uint8_t first = m.Peek(0x40, 0x6C);
  EXPECT_EQ(m.Peek(0x40, 0x6C), first);  // unchanged: what it saw, then the wait
  ASSERT_EQ(host.idles.size(), 1u);
  EXPECT_EQ(host.idles[0].keyRead, KeyRead::None);
  EXPECT_EQ(host.idles[0].wakeAtUs, 54926u);  // 65536 / 1.193182 MHz, rounded up
  EXPECT_EQ(uint8_t(m.Peek(0x40, 0x6C) - first), 1);
}

// A wait of n ticks as programs write it: read the byte, then read until it differs.
TEST(SimulatedTime, TickByTickWaitsTakeTheirTicksOneAfterAnother) {
  Machine m;
  for (int ticks : {1, 11, 18}) {
    uint64_t start = m.nowUs();
    for (int i = 0; i < ticks; ++i) {
      const uint8_t seen = m.Peek(0x40, 0x6C);
      ASSERT_TRUE(PollUntil([&] { return m.Peek(0x40, 0x6C) != seen; })) << ticks;
    }
    double waited = double(m.nowUs() - start) / 54925.4;
    EXPECT_GT(waited, ticks - 1) << ticks;
    EXPECT_LE(waited, ticks + 0.01) << ticks;
  }
}

TEST(SimulatedTime, HostThatDoesNotAdvanceStillLetsThePollEnd) {
  Machine m;
  struct Lazy : Host {
    void Idle(Machine&, const IdleRequest&) override {}
    void PlayTone(const Tone&) override {}
  } lazy;
  m.SetHost(&lazy);
  uint8_t first = m.Peek(0x40, 0x6C);
  m.Peek(0x40, 0x6C);  // unchanged: the wait
  EXPECT_NE(m.Peek(0x40, 0x6C), first);
}

TEST(Vectors, ProgramHandlerAnswersUntilTheVectorIsRestored) {
  Machine m;
  int calls = 0;
  FarPtr mine = m.RegisterHandler([&calls](Regs& r) {
    ++calls;
    r.ax = 0xBEEF;
  });
  FarPtr other = m.RegisterHandler([](Regs&) {});
  EXPECT_NE(mine, other);
  uint16_t savedOffset = m.PeekWord(0, 0x10 * 4), savedSegment = m.PeekWord(0, 0x10 * 4 + 2);
  m.PokeWord(0, 0x10 * 4, mine.offset);
  m.PokeWord(0, 0x10 * 4 + 2, mine.segment);
  EXPECT_EQ(Call(m, 0x10, 0x0F00).ax, 0xBEEF);
  EXPECT_EQ(calls, 1);
  m.PokeWord(0, 0x10 * 4, savedOffset);
  m.PokeWord(0, 0x10 * 4 + 2, savedSegment);
  EXPECT_EQ(Call(m, 0x10, 0x0F00).al(), 3);  // the BIOS again
  EXPECT_EQ(calls, 1);
}

TEST(Vectors, BiosLivesInRomAndBreakVectorIsInert) {
  Machine m;
  EXPECT_EQ(m.PeekWord(0, 0x10 * 4 + 2), 0xF000);
  Regs r = Call(m, 0x1B, 0x1234, 0x5678);
  EXPECT_EQ(r.ax, 0x1234);
  EXPECT_EQ(r.bx, 0x5678);
}

}  // namespace
}  // namespace pc::testing

namespace pc::testing {
namespace {

TEST(SimulatedTime, HostReadingTheTickCountWhileIdleIsNoNewIdlePoint) {
  Machine m;
  int depth = 0, maxDepth = 0;
  struct Peeking : Host {
    int& depth;
    int& maxDepth;
    Peeking(int& d, int& md) : depth(d), maxDepth(md) {}
    void Idle(Machine& mm, const IdleRequest& r) override {
      maxDepth = std::max(maxDepth, ++depth);
      mm.Peek(0x40, 0x6C);
      mm.Peek(0x40, 0x6C);
      mm.AdvanceTo(r.wakeAtUs);
      --depth;
    }
    void PlayTone(const Tone&) override {}
  } host(depth, maxDepth);
  m.SetHost(&host);
  uint8_t first = m.Peek(0x40, 0x6C);
  m.Peek(0x40, 0x6C);  // unchanged: the wait
  EXPECT_NE(m.Peek(0x40, 0x6C), first);
  EXPECT_EQ(maxDepth, 1);
}

}  // namespace
}  // namespace pc::testing

namespace pc::testing {
namespace {

TEST(ProgramMemory, BuffersNeverOverlapAndRunningOutIsReported) {
  Machine m;
  FarPtr a = m.AllocateData(43), b = m.AllocateData(80);
  EXPECT_EQ(a.segment, m.dataSegment());
  EXPECT_GE(a.offset, 0x100);
  EXPECT_GE(b.offset, a.offset + 43);
  EXPECT_THROW(m.AllocateData(0xFFFF), std::length_error);
  FarPtr c = m.AllocateData(16);  // what is left is still handed out
  EXPECT_GE(c.offset, b.offset + 80);
}

}  // namespace
}  // namespace pc::testing

namespace pc::testing {
namespace {

TEST(LiveClock, IgnoresJumpsAndKeepsChargedTime) {
  MachineConfig c;
  c.clock = ClockMode::Live;
  Machine m(c);
  uint64_t t0 = m.nowUs();
  m.AdvanceTo(t0 + 10'000'000);  // only a simulated clock jumps
  EXPECT_LT(m.nowUs(), t0 + 1'000'000);
  m.Spend(3000);  // charged time is never lost, and is slept off rather than skipped
  EXPECT_GE(m.nowUs(), t0 + 3000);
  EXPECT_EQ(m.clockMode(), ClockMode::Live);
}

// A live front end: sleeps at an idle point until the emulated moment it is given.
class SleepingHost : public Host {
 public:
  void Idle(Machine& machine, const IdleRequest& request) override {
    const uint64_t now = machine.nowUs();
    if (request.wakeAtUs != kNever && request.wakeAtUs > now) {
      std::this_thread::sleep_for(std::chrono::microseconds(request.wakeAtUs - now));
    }
  }
  void PlayTone(const Tone&) override {}
};

TEST(LiveClock, ComputingWaitedOffAtTheHostCountsOnce) {
  MachineConfig c;
  c.clock = ClockMode::Live;
  Machine m(c);
  SleepingHost host;
  m.SetHost(&host);
  m.Idle(IdleRequest{m.nowUs(), KeyRead::None});  // past the start-up
  const uint64_t t0 = m.nowUs();
  m.Spend(200'000);  // the host sleeps it off; the clock must not add it again after the sleep
  EXPECT_GE(m.nowUs(), t0 + 200'000);
  EXPECT_LT(m.nowUs(), t0 + 300'000);
}

}  // namespace
}  // namespace pc::testing
