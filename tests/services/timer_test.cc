// Waits measured in emulated ticks, the key wait, machine facts, clock texts and interrupts.
#include <vector>

#include "fixture.h"

namespace doralu::testing {
namespace {

constexpr double kTickUs = 1e6 * 65536.0 / pc::kTimerInputHz;  // about 54925 us

// A wait ends at the first reading that finds the ticks gone by, so it lasts between ticks - 1
// and ticks periods after its first reading, which itself may wait for a tick.
TEST(WaitSeconds, WaitsTheTicksOfTheSeconds) {
  struct Case {
    int seconds;
    double ticks;
  } cases[] = {{0, 0}, {1, 18}, {3, 54}, {15, 273}};
  for (const Case& c : cases) {
    Lab lab;
    uint64_t start = lab.machine.nowUs();
    lab.lib.WaitSeconds(c.seconds);
    double ticks = static_cast<double>(lab.machine.nowUs() - start) / kTickUs;
    EXPECT_GE(ticks, c.ticks - 1) << c.seconds;
    EXPECT_LE(ticks, c.ticks + 1) << c.seconds;
  }
}

// The tick count restarts at midnight; the wait must still last its ticks and end.
TEST(WaitSeconds, AcrossMidnightStillEndsAfterItsTicks) {
  pc::MachineConfig config;
  config.startSecondsSinceMidnight = 86399;
  Lab lab(config);
  uint64_t start = lab.machine.nowUs();
  lab.lib.WaitSeconds(3);
  double ticks = static_cast<double>(lab.machine.nowUs() - start) / kTickUs;
  EXPECT_GT(ticks, 53.0);
  EXPECT_LT(ticks, 55.0);
  EXPECT_LT(lab.Ticks(), 100u);  // the count did restart
}

TEST(WaitTicks, LastsBetweenTicksMinusOneAndTicksPeriods) {
  Lab lab;
  lab.lib.WaitTicks(1);      // line up with a tick
  lab.machine.Spend(60000);  // and move past it, into the next tick
  uint64_t start = lab.machine.nowUs();
  lab.lib.WaitTicks(18);
  double ticks = static_cast<double>(lab.machine.nowUs() - start) / kTickUs;
  EXPECT_GT(ticks, 17.0);
  EXPECT_LT(ticks, 18.01);

  start = lab.machine.nowUs();
  lab.lib.WaitTicks(0);
  lab.lib.WaitTicks(-5);
  EXPECT_EQ(lab.machine.nowUs(), start);
}

TEST(WaitKey, DropsTypeAheadAndHidesTheCursor) {
  Lab lab;
  lab.machine.PressKey(0x1E61);  // typed before the wait: dropped
  lab.machine.PressKey(0x3062);
  lab.host.Keys({0x3B00});  // F1, pressed during the wait
  pc::FarPtr breakBefore{lab.machine.PeekWord(0, 0x1B * 4 + 2), lab.machine.PeekWord(0, 0x1B * 4)};
  int shift = -1, scan = -1, ch = -1;
  lab.lib.WaitKey(0x0607, 0, 1, 1, shift, scan, ch);
  EXPECT_EQ(scan, 0x3B);
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(shift, 0);
  pc::TextScreen screen;
  lab.machine.Snapshot(screen);
  EXPECT_FALSE(screen.cursorVisible);
  EXPECT_EQ(screen.cursorRow, 0);
  EXPECT_EQ(screen.cursorColumn, 0);
  pc::FarPtr breakAfter{lab.machine.PeekWord(0, 0x1B * 4 + 2), lab.machine.PeekWord(0, 0x1B * 4)};
  EXPECT_EQ(breakAfter, breakBefore);
}

TEST(MachineFacts, Equipment) {
  pc::MachineConfig config;
  config.memoryKB = 512;
  Lab lab(config);
  int printers, gamePort, serial, floppies, videoMode, memory, coprocessor;
  lab.lib.GetEquipment(printers, gamePort, serial, floppies, videoMode, memory, coprocessor);
  EXPECT_EQ(memory, 512);
  EXPECT_EQ(videoMode, 2);  // 80 x 25 colour
  Lab mono(WithAdapter(pc::Adapter::Mda));
  mono.lib.GetEquipment(printers, gamePort, serial, floppies, videoMode, memory, coprocessor);
  EXPECT_EQ(videoMode, 3);
}

TEST(ClockText, FormatsAndParses) {
  Lab lab;
  struct Case {
    int32_t seconds;
    const char* text;
  } cases[] = {{125, "00:02:05"},
               {-125, "00:02:05"},
               {0, "00:00:00"},
               {86399, "23:59:59"},
               {99 * 3600 + 59 * 60 + 59, "99:59:59"}};
  for (const Case& c : cases) {
    EXPECT_EQ(lab.lib.FormatClock(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(lab.lib.ParseClock(c.text), c.seconds < 0 ? -c.seconds : c.seconds) << c.text;
  }
  EXPECT_EQ(lab.lib.ParseClock("12:34"), 12 * 3600 + 34 * 60);  // a short text reads as zeros
  EXPECT_EQ(lab.lib.ParseClock(""), 0);
}

TEST(FillSequence, CountsFromStartAndStaysInsideTheArray) {
  Lab lab;
  std::vector<int> a(5, -1);
  lab.lib.FillSequence(a, 7, 3);
  EXPECT_EQ(a, (std::vector<int>{7, 8, 9, -1, -1}));
  lab.lib.FillSequence(a, 32766, 10);
  EXPECT_EQ(a, (std::vector<int>{32766, 32767, -32768, -32767, -32766}));
  lab.lib.FillSequence(a, 0, 0);
  EXPECT_EQ(a[0], 32766);
  std::vector<int> table(10001);
  lab.lib.FillSequence(table, 0, 10001);
  EXPECT_EQ(table[10000], 10000);
}

TEST(CallInterrupt, PassesRegistersAndTheDataSegment) {
  Lab lab;
  pc::Regs seen;
  pc::FarPtr p = lab.machine.RegisterHandler([&](pc::Regs& r) {
    seen = r;
    r.ax = 0x1234;
    r.bx = 0x5678;
    r.es = 0x4000;
  });
  lab.machine.PokeWord(0, 0x60 * 4, p.offset);
  lab.machine.PokeWord(0, 0x60 * 4 + 2, p.segment);
  int error = 9, es = -1, si = 0x11, di = 0x22, ah = 1, al = 2, bh = 3, bl = 4, ch = 5, cl = 6,
      dh = 7, dl = 8;
  lab.lib.CallInterrupt(error, 0x60, es, si, di, ah, al, bh, bl, ch, cl, dh, dl);
  EXPECT_EQ(seen.es, lab.machine.dataSegment());
  EXPECT_EQ(seen.ax, 0x0102);
  EXPECT_EQ(seen.dx, 0x0708);
  EXPECT_EQ(seen.si, 0x11);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ah, 0x12);
  EXPECT_EQ(al, 0x34);
  EXPECT_EQ(bl, 0x78);
  EXPECT_EQ(es, 0x4000);
}

}  // namespace
}  // namespace doralu::testing
