// Tests that wait for the interval timer, DOS and the mouse driver of the emulated PC.
#include <vector>

#include "fixture.h"

namespace doralu::testing {
namespace {

constexpr double kTickUs = 1e6 * 65536.0 / pc::kTimerInputHz;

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

// Ctrl-Break during the wait reaches the library's inert handler, not the program's own; the
// program's handler is back in the vector afterwards.
TEST(WaitKey, IgnoresCtrlBreakDuringTheWait) {
  Lab lab;
  int programHandlerCalls = 0;
  pc::FarPtr own = lab.machine.RegisterHandler([&](pc::Regs&) { ++programHandlerCalls; });
  lab.machine.PokeWord(0, 0x1B * 4, own.offset);
  lab.machine.PokeWord(0, 0x1B * 4 + 2, own.segment);
  struct BreakHost : ScriptedHost {
    void Idle(pc::Machine& m, const pc::IdleRequest& r) override {
      if (r.keyRead == pc::KeyRead::Blocking) m.PressCtrlBreak();  // leaves key word 0000h
    }
  } host;
  lab.machine.SetHost(&host);
  int shift, scan = -1, ch = -1;
  lab.lib.WaitKey(0x1600, 0, 1, 1, shift, scan, ch);
  EXPECT_EQ(programHandlerCalls, 0);
  EXPECT_EQ(scan, 0);
  EXPECT_EQ(ch, 0);
  pc::FarPtr after{lab.machine.PeekWord(0, 0x1B * 4 + 2), lab.machine.PeekWord(0, 0x1B * 4)};
  EXPECT_EQ(after, own);
  lab.machine.PressCtrlBreak();
  EXPECT_EQ(programHandlerCalls, 1);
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

TEST(Mouse, ResetFindsTheMachinesDriver) {
  Lab lab;
  bool present = false;
  lab.lib.MouseReset(present);
  EXPECT_TRUE(present);
  EXPECT_TRUE(lab.lib.mousePresent);
  lab.machine.MoveMouse(8 * 9, 8 * 4, pc::kLeftButton);
  int x = 0, y = 0, buttons = 0;
  lab.lib.MouseGetState(x, y, buttons);
  EXPECT_EQ(x, 72);
  EXPECT_EQ(y, 32);
  EXPECT_EQ(buttons, pc::kLeftButton);
}

TEST(MachineFacts, DosVersion) {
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
}

}  // namespace
}  // namespace doralu::testing
