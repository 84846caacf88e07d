// Waits measured in emulated ticks, the key wait, machine facts, clock texts and interrupts.
#include <vector>

#include "fixture.h"

namespace doralu::testing {
namespace {

constexpr double kTickUs = 1e6 * 65536.0 / pc::kTimerInputHz;  // about 54925 us

TEST(WaitSeconds, WaitsTheTicksOfTheSeconds) {
  struct Case {
    int seconds;
    uint32_t ticks;
  } cases[] = {{0, 0}, {1, 18}, {3, 54}, {15, 273}};
  for (const Case& c : cases) {
    Lab lab;
    uint32_t before = lab.Ticks();
    lab.lib.WaitSeconds(c.seconds);
    EXPECT_EQ(lab.Ticks() - before, c.ticks) << c.seconds;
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
  lab.lib.WaitTicks(1);  // line up with a tick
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

TEST(DelayMicroseconds, TimesWithTheIntervalTimer) {
  Lab lab;
  uint64_t start = lab.machine.nowUs();
  lab.lib.DelayMicroseconds(5000);
  uint64_t spent = lab.machine.nowUs() - start;
  // 5000 x 25 / 21 = 5952 counts of 1.193182 MHz: 4988 us.
  EXPECT_GE(spent, 4980u);
  EXPECT_LE(spent, 5100u);

  start = lab.machine.nowUs();
  lab.lib.DelayMicroseconds(27501);
  lab.lib.DelayMicroseconds(65535);
  EXPECT_EQ(lab.machine.nowUs(), start);
}

TEST(WaitKey, DropsTypeAheadAndHidesTheCursor) {
  Lab lab;
  lab.machine.PressKey(0x1E61);  // typed before the wait: dropped
  lab.machine.PressKey(0x3062);
  lab.host.keys = {0x3B00};  // F1, pressed during the wait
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

TEST(WaitKey, IgnoresCtrlBreakDuringTheWait) {
  Lab lab;
  std::vector<pc::FarPtr> seen;
  struct BreakHost : ScriptHost {
    std::vector<pc::FarPtr>* seen;
    void Idle(pc::Machine& m, const pc::IdleRequest& r) override {
      seen->push_back({m.PeekWord(0, 0x1B * 4 + 2), m.PeekWord(0, 0x1B * 4)});
      ScriptHost::Idle(m, r);
    }
  } host;
  host.seen = &seen;
  host.keys = {0x1C0D};
  lab.machine.SetHost(&host);
  pc::FarPtr before{lab.machine.PeekWord(0, 0x1B * 4 + 2), lab.machine.PeekWord(0, 0x1B * 4)};
  int shift, scan, ch;
  lab.lib.WaitKey(0x1600, 0, 1, 1, shift, scan, ch);
  EXPECT_EQ(ch, 0x0D);
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back(), before);  // the inert handler stood in the vector while waiting
}

TEST(MachineFacts, DosVersionAndEquipment) {
  struct Case {
    uint8_t major, minor;
    int version;
  } cases[] = {{2, 10, 210}, {3, 30, 330}, {6, 22, 622}};
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.dosMajor = c.major;
    config.dosMinor = c.minor;
    Lab lab(config);
    EXPECT_EQ(lab.lib.GetDosVersion(), c.version);
  }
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

TEST(CallInterrupt, ReportsCarryAndCriticalErrors) {
  TempDir dir;
  Lab lab(InDirectory(dir));
  int error, es = -1, si = 0, di = 0, ah = 0x41, al = 0, bh = 0, bl = 0, ch = 0, cl = 0, dh = 0,
             dl = 0x60;  // DOS delete of a name at DS:0060h
  lab.machine.Poke(lab.machine.dataSegment(), 0x60, 'Q');
  lab.machine.Poke(lab.machine.dataSegment(), 0x61, 0);
  lab.lib.CallInterrupt(error, 0x21, es, si, di, ah, al, bh, bl, ch, cl, dh, dl);
  EXPECT_EQ(error, 0x100 + al);  // carry: AH becomes 1
  EXPECT_EQ(ah, 1);
  EXPECT_NE(al, 0);

  pc::DiskFaults faults;
  faults.writeProtect = 1;
  Lab locked(InDirectory(dir, faults));
  pc::FarPtr before{locked.machine.PeekWord(0, 0x24 * 4 + 2), locked.machine.PeekWord(0, 0x24 * 4)};
  locked.machine.Poke(locked.machine.dataSegment(), 0x60, 'Q');
  locked.machine.Poke(locked.machine.dataSegment(), 0x61, 0);
  ah = 0x3C, al = 0, ch = 0, cl = 0x20, dh = 0, dl = 0x60;  // create
  locked.lib.CallInterrupt(error, 0x21, es, si, di, ah, al, bh, bl, ch, cl, dh, dl);
  EXPECT_EQ(error, 0xFF);  // write protect is code 0, reported as FFh
  EXPECT_EQ(ah, 0);
  EXPECT_EQ(al, 0xFF);
  pc::FarPtr after{locked.machine.PeekWord(0, 0x24 * 4 + 2), locked.machine.PeekWord(0, 0x24 * 4)};
  EXPECT_EQ(after, before);
  EXPECT_EQ(dir.Count(), 0u);
}

}  // namespace
}  // namespace doralu::testing
