// The keyboard BIOS over the type-ahead ring: order, overflow, peek against read, the enhanced
// functions, Ctrl-Break, and the idle points of a read that finds nothing.

#include "pc_test_support.h"

namespace pc::testing {
namespace {

// Keys are queued as words with PressKey and taken back through interrupt 16h with Call, whose
// returned ax and zero flag are checked; a set flag means a peek found nothing. The idle tests
// attach a RecordingHost, which logs what an empty read or peek asks for and then supplies a key
// or moves the clock on.
TEST(KeyboardBuffer, KeysComeOutInTheOrderTheyWentIn) {
  Machine m;
  for (uint16_t k : {uint16_t{0x1E61}, uint16_t{0x3B00}, uint16_t{0x011B}}) m.PressKey(k);
  for (int k : {0x1E61, 0x3B00, 0x011B}) EXPECT_EQ(Call(m, 0x16, 0x0000).ax, k);
}

// One of the ring's sixteen slots stays free, since equal head and tail mean empty. So 0x1000 to
// 0x100E fit and 0x100F is lost.
TEST(KeyboardBuffer, FullRingDropsTheSixteenthKeyAndBeeps) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  for (uint16_t i = 0; i < 16; ++i) m.PressKey(static_cast<uint16_t>(0x1000 + i));
  EXPECT_EQ(host.played.size(), 1u);
  for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(Call(m, 0x16, 0x1000).ax, 0x1000 + i);
  EXPECT_TRUE(Call(m, 0x16, 0x0100).zero);
}

// Thirty keys pass through sixteen slots, but never more than ten wait at once, so the pointers
// wrap without an overflow.
TEST(KeyboardBuffer, RingWrapsAroundItsEnd) {
  Machine m;
  for (int round = 0; round < 3; ++round) {
    for (uint16_t i = 0; i < 10; ++i) m.PressKey(static_cast<uint16_t>(0x2000 + round * 16 + i));
    for (uint16_t i = 0; i < 10; ++i) EXPECT_EQ(Call(m, 0x16, 0x0000).ax, 0x2000 + round * 16 + i);
  }
  EXPECT_EQ(m.PeekWord(0x40, 0x1A), m.PeekWord(0x40, 0x1C));
}

TEST(KeyboardBuffer, PeekLeavesTheKeyAndReadTakesIt) {
  Machine m;
  m.PressKey(0x1C0D);
  for (int i = 0; i < 2; ++i) {
    Regs peek = Call(m, 0x16, 0x0100);
    EXPECT_FALSE(peek.zero);
    EXPECT_EQ(peek.ax, 0x1C0D);
  }
  EXPECT_EQ(Call(m, 0x16, 0x0000).ax, 0x1C0D);
  EXPECT_TRUE(Call(m, 0x16, 0x0100).zero);
}

// The peeks leave the key queued, so one press serves all three calls: the enhanced one returns
// 0x48E0 whole, the standard ones clear the E0.
TEST(KeyboardBuffer, StandardFunctionsHideTheGreyKeyPrefix) {
  Machine m;
  m.PressKey(0x48E0);
  EXPECT_EQ(Call(m, 0x16, 0x1100).ax, 0x48E0);
  EXPECT_EQ(Call(m, 0x16, 0x0100).ax, 0x4800);
  EXPECT_EQ(Call(m, 0x16, 0x0000).ax, 0x4800);
}

TEST(KeyboardBuffer, ShiftFlagsLiveInTheDataArea) {
  Machine m;
  m.SetShiftFlags(0x03);
  EXPECT_EQ(Call(m, 0x16, 0x0200).al(), 0x03);
  m.Poke(0x40, 0x17, 0x40);
  EXPECT_EQ(Call(m, 0x16, 0x0200).al(), 0x40);
}

TEST(KeyboardBuffer, CtrlBreakFlushesCallsVector1BAndStoresZeroWord) {
  Machine m;
  int breaks = 0;
  FarPtr h = m.RegisterHandler([&breaks](Regs&) { ++breaks; });
  m.PokeWord(0, 0x1B * 4, h.offset);
  m.PokeWord(0, 0x1B * 4 + 2, h.segment);
  m.PressKey(0x1E61);
  m.PressCtrlBreak();
  EXPECT_EQ(breaks, 1);
  // The 0x1E61 typed earlier was flushed, so the zero word comes first.
  EXPECT_EQ(Call(m, 0x16, 0x0000).ax, 0x0000);
  EXPECT_TRUE(Call(m, 0x16, 0x0100).zero);
}

TEST(KeyboardIdle, BlockingReadWaitsForTheHostsKey) {
  Machine m;
  RecordingHost host;
  host.keysForBlockingReads = {0x3920};
  m.SetHost(&host);
  EXPECT_EQ(Call(m, 0x16, 0x1000).ax, 0x3920);
  ASSERT_EQ(host.idles.size(), 1u);
  EXPECT_EQ(host.idles[0].keyRead, KeyRead::Blocking);
  // No deadline is set, because only a key can end this read.
  EXPECT_EQ(host.idles[0].wakeAtUs, kNever);
}

TEST(KeyboardIdle, BlockingReadWithoutAHostEndsTheRun) {
  Machine m;
  EXPECT_THROW(Call(m, 0x16, 0x0000), PowerOff);
}

TEST(KeyboardIdle, EmptyPeeksWaitForTheNextTickOnlyWhenRepeated) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  uint64_t t0 = m.nowUs();
  Call(m, 0x16, 0x0100);
  Call(m, 0x16, 0x0100);
  Call(m, 0x10, 0x0F00);  // something else in between
  Call(m, 0x16, 0x1100);
  ASSERT_EQ(host.idles.size(), 3u);
  EXPECT_EQ(host.idles[0].keyRead, KeyRead::Peek);
  EXPECT_EQ(host.idles[0].wakeAtUs, t0);
  // A tick lasts 65536 / 1.193182 = 54925.4 us, rounded up here. The video call in between makes
  // the third peek count as a first one again.
  EXPECT_EQ(host.idles[1].wakeAtUs, 54926u);
  EXPECT_EQ(host.idles[2].wakeAtUs, m.nowUs());
}

TEST(KeyboardIdle, KeyDeliveredDuringAPeekIsSeen) {
  Machine m;
  RecordingHost host;
  // The key arrives inside Idle, so the peek has to look at the ring again afterwards.
  host.onIdle = [](Machine& mm, const IdleRequest&) { mm.PressKey(0x1F73); };
  m.SetHost(&host);
  Regs r = Call(m, 0x16, 0x0100);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.ax, 0x1F73);
}

}  // namespace
}  // namespace pc::testing
