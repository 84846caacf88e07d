// The display status ports' timing and the polling loops answered in one step: a repeated
// reading waits exactly until the byte changes, and PollPort and WaitForPortEdge(s) leave the
// machine where the loops of IN they stand for would leave it, at every moment of a frame.

#include <algorithm>
#include <string>
#include <vector>

#include "pc_test_support.h"

namespace pc::testing {
namespace {

constexpr Adapter kAll[] = {Adapter::Mda, Adapter::Hercules, Adapter::Cga, Adapter::EgaMono,
                            Adapter::Ega, Adapter::VgaMono,  Adapter::Vga};

MachineConfig On(Adapter adapter) {
  MachineConfig config;
  config.adapter = adapter;
  return config;
}

uint16_t OwnStatus(Adapter a) {
  return AdapterTraitsOf(a).monochrome ? 0x3BA : 0x3DA;
}
uint16_t OtherStatus(Adapter a) {
  return AdapterTraitsOf(a).monochrome ? 0x3DA : 0x3BA;
}

// The status byte at moment t (t >= 2, rising from call to call): a reading of the other status
// port first, so this one is no repeat and waits for nothing.
uint8_t FreshReading(Machine& m, Adapter a, uint64_t t) {
  m.AdvanceTo(t - 2);
  m.In(OtherStatus(a));
  return m.In(OwnStatus(a));
}

TEST(StatusPorts, ARepeatedReadingWaitsForTheNextChange) {
  for (Adapter a : kAll) {
    SCOPED_TRACE(static_cast<int>(a));
    // Two colour frames, or a Hercules frame and more; the byte at every microsecond.
    const uint64_t span = AdapterTraitsOf(a).monochrome ? 24000 : 2 * 262 * 64;
    // A fresh reading takes two microseconds: three machines take turns.
    Machine s0(On(a)), s1(On(a)), s2(On(a));
    Machine* samplers[] = {&s0, &s1, &s2};
    std::vector<uint8_t> status(span + 2200);
    for (uint64_t t = 2; t < status.size(); ++t) status[t] = FreshReading(*samplers[t % 3], a, t);

    Machine m(On(a));
    for (uint64_t t = 2; t < span; t = std::max(t + 3, m.nowUs() + 2)) {
      const uint8_t first = FreshReading(m, a, t);
      ASSERT_EQ(first, status[t]) << t;
      const uint8_t second = m.In(OwnStatus(a));  // at t + 1
      ASSERT_EQ(second, status[t + 1]) << t;
      // The wait ends at the first line or blanking edge where the byte differs (a Hercules
      // card's frame edge shows at the next of them).
      const uint64_t line = AdapterTraitsOf(a).monochrome ? 54 : 64,
                     blankAt = AdapterTraitsOf(a).monochrome ? 44 : 45;
      const auto edge = [&](uint64_t at) { return at % line == 0 || at % line == blankAt; };
      uint64_t expected = t + 1;
      if (second == first) {
        expected = t + 2;
        while (status[expected] == second || !edge(expected)) ++expected;
      }
      ASSERT_EQ(m.nowUs(), expected) << "reading at " << t + 1;
    }
  }
}

// One polling operation on a machine, either as the loop of IN it stands for or in one step.
struct Poll {
  const char* name;
  bool own;  // on the card's own status port, or on the other one
  uint8_t mask, want;
  uint32_t limit;
  bool edge;        // WaitForPortEdge on mask
  uint64_t stride;  // us between the moments tried
};

bool RunAsReadings(Machine& m, uint16_t port, const Poll& p) {
  const auto until = [&](uint8_t want) {
    for (uint32_t i = 0; i < p.limit; ++i) {
      if ((m.In(port) & p.mask) == want) return true;
    }
    return false;
  };
  if (!p.edge) return until(p.want);
  const bool clear = until(0);
  return until(p.mask) && clear;
}

bool RunInOneStep(Machine& m, uint16_t port, const Poll& p) {
  return p.edge ? m.WaitForPortEdge(port, p.mask, p.limit)
                : m.PollPort(port, p.mask, p.want, p.limit);
}

TEST(StatusPorts, PollingInOneStepLeavesTheMachineAsTheReadingsWould) {
  const Poll polls[] = {
      {"retrace edge", true, 0x01, 0, 65536, true, 7},
      {"retrace edge, short limit", true, 0x01, 0, 2, true, 7},
      {"until blank", true, 0x01, 0x01, 65536, false, 7},
      {"until shown", true, 0x01, 0x00, 65536, false, 7},
      {"vertical retrace", true, 0x08, 0x08, 65536, false, 13},
      {"Hercules sync low", true, 0x80, 0x00, 40000, false, 997},
      {"Hercules sync high, odd limit", true, 0x80, 0x80, 32771, false, 1009},
      {"other port, never", false, 0x80, 0x00, 300, false, 101},
      {"other port, at once", false, 0x80, 0x80, 300, false, 101},
      {"other port, bit 0 never clear", false, 0x01, 0x00, 300, false, 101},
      {"other port edge", false, 0x01, 0, 50, true, 101},
  };
  for (Adapter a : kAll) {
    const uint64_t span = AdapterTraitsOf(a).monochrome ? 20000 : 262 * 64;
    // Before the poll: nothing read yet, the same port read, or the other port read.
    for (int before = 0; before < 3; ++before) {
      Machine reference(On(a)), fast(On(a));
      for (const Poll& p : polls) {
        SCOPED_TRACE(std::string(p.name) + " on adapter " + std::to_string(static_cast<int>(a)) +
                     ", before " + std::to_string(before));
        const uint16_t port = p.own ? OwnStatus(a) : OtherStatus(a);
        const uint64_t end = reference.nowUs() + span;
        for (uint64_t t = reference.nowUs() + 1; t < end; t += p.stride) {
          for (Machine* m : {&reference, &fast}) {
            m->AdvanceTo(t);
            if (before == 1) m->In(port);
            if (before == 2) m->In(p.own ? OtherStatus(a) : OwnStatus(a));
          }
          ASSERT_EQ(RunAsReadings(reference, port, p), RunInOneStep(fast, port, p)) << t;
          ASSERT_EQ(reference.nowUs(), fast.nowUs()) << t;
          // The readings that follow see the same last reading and the same moments.
          ASSERT_EQ(reference.In(port), fast.In(port)) << t;
          ASSERT_EQ(reference.In(port), fast.In(port)) << t;
          ASSERT_EQ(reference.nowUs(), fast.nowUs()) << t;
          t = std::max(t, reference.nowUs());
        }
      }
    }
  }
}

TEST(StatusPorts, RunsOfEdgeWaitsInOneStepLeaveTheMachineAsTheReadingsWould) {
  struct Run {
    uint32_t count, limit;
    uint64_t stride;
    bool own;
  };
  // Back-to-back waits as a guarded screen operation takes them, over two frames, so the second
  // frame meets runs the first one kept.
  // Every point of a frame for short runs; runs down the shown lines, to their last one and past
  // it into the vertical retrace and the next frame.
  const Run runs[] = {{1, 65536, 1, true},    {3, 65536, 1, true},    {2, 65536, 11, true},
                      {35, 65536, 7, true},   {198, 65536, 61, true}, {199, 65536, 59, true},
                      {200, 65536, 97, true}, {450, 65536, 89, true}, {35, 2, 101, true},
                      {35, 300, 997, false}};
  for (Adapter a : kAll) {
    for (const Run& run : runs) {
      const bool own = run.own;
      SCOPED_TRACE("adapter " + std::to_string(static_cast<int>(a)) + ", " +
                   std::to_string(run.count) + " waits, limit " + std::to_string(run.limit) +
                   (own ? ", own port" : ", other port"));
      const uint16_t port = own ? OwnStatus(a) : OtherStatus(a);
      const Poll edge{"edge", own, 0x01, 0, run.limit, true, run.stride};
      Machine reference(On(a)), fast(On(a));
      constexpr uint64_t kFrame = 262 * 64;
      for (uint64_t phase = 0; phase < 2 * kFrame; phase += run.stride) {
        // The next moment at this point of a colour frame.
        const uint64_t now = reference.nowUs() + 1;
        uint64_t t = now - now % kFrame + phase % kFrame;
        if (t < now) t += kFrame;
        // Before the run: the last reading as the run before left it, of this port just now,
        // or of the other port.
        const uint64_t before = phase / run.stride % 3;
        for (Machine* m : {&reference, &fast}) {
          m->AdvanceTo(t);
          if (before == 1) m->In(port);
          if (before == 2) m->In(own ? OtherStatus(a) : OwnStatus(a));
        }
        bool found = true;
        for (uint32_t i = 0; i < run.count; ++i) {
          found = RunAsReadings(reference, port, edge) && found;
        }
        ASSERT_EQ(found, fast.WaitForPortEdges(port, 0x01, run.limit, run.count)) << t;
        ASSERT_EQ(reference.nowUs(), fast.nowUs()) << t;
        ASSERT_EQ(reference.In(port), fast.In(port)) << t;
        ASSERT_EQ(reference.nowUs(), fast.nowUs()) << t;
      }
    }
  }
}

// A run of waits with accesses at the end of the first (a screen routine's run of guarded
// accesses made as one) is the first wait, the accesses, then the other waits, at every point of
// two frames, kept or not: the accesses come at the same moment and the run ends at the same one,
// also when the accesses take time of their own.
TEST(StatusPorts, ARunWithAccessesAfterItsFirstWaitIsTheWaitsInTurn) {
  struct Run {
    uint32_t count;
    uint64_t accessUs;  // the time the accesses take
    uint64_t stride;
  };
  const Run runs[] = {{1, 0, 13},   {2, 0, 1},    {3, 0, 1},    {36, 0, 7},
                      {199, 0, 61}, {300, 0, 97}, {36, 40, 29}, {200, 70, 31}};
  for (Adapter a : kAll) {
    for (const Run& run : runs) {
      SCOPED_TRACE(std::string(AdapterTraitsOf(a).name) + ", " + std::to_string(run.count) +
                   " waits, accesses of " + std::to_string(run.accessUs) + " us");
      const uint16_t port = OwnStatus(a);
      Machine reference(On(a)), around(On(a));
      constexpr uint64_t kFrame = 262 * 64;
      for (uint64_t phase = 0; phase < 2 * kFrame; phase += run.stride) {
        const uint64_t now = reference.nowUs() + 1;
        uint64_t t = now - now % kFrame + phase % kFrame;
        if (t < now) t += kFrame;
        reference.AdvanceTo(t);
        around.AdvanceTo(t);
        const bool first = reference.WaitForPortEdges(port, 0x01, 65536, 1);
        const uint64_t accessAt = reference.nowUs();
        reference.Spend(run.accessUs);
        const bool rest = reference.WaitForPortEdges(port, 0x01, 65536, run.count - 1);
        struct Context {
          Machine& m;
          uint64_t spendUs, atUs = 0;
        } context{around, run.accessUs};
        const bool found = around.WaitForPortEdgesAround(
            port, 0x01, 65536, run.count,
            [](void* c) {
              auto& x = *static_cast<Context*>(c);
              x.atUs = x.m.nowUs();
              x.m.Spend(x.spendUs);
            },
            &context);
        ASSERT_EQ(found, first && rest) << t;
        ASSERT_EQ(context.atUs, accessAt) << t;
        ASSERT_EQ(around.nowUs(), reference.nowUs()) << t;
        ASSERT_EQ(around.In(port), reference.In(port)) << t;
      }
    }
  }
}

TEST(StatusPorts, PollingWithALiveClockReadsThePortItself) {
  MachineConfig config = On(Adapter::Vga);
  config.clock = ClockMode::Live;
  Machine m(config);
  // A port that never changes: every reading is a bus cycle, and the limit ends the loop.
  const uint64_t start = m.nowUs();
  EXPECT_FALSE(m.PollPort(0x3BA, 0x80, 0x00, 100));
  EXPECT_GE(m.nowUs(), start + 100);
  EXPECT_TRUE(m.WaitForPortEdge(0x3DA, 0x01, 65536));
}

}  // namespace
}  // namespace pc::testing
