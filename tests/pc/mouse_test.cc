// The mouse driver: presence through vector 33h, the software text pointer drawn into video
// memory with its masks, press counts, confinement, and unchanged polls as idle points.

#include "pc_test_support.h"

namespace pc::testing {
namespace {

TEST(MouseDriver, AbsentDriverLeavesVector33Empty) {
  MachineConfig c;
  c.mousePresent = false;
  Machine m(c);
  EXPECT_EQ(m.PeekWord(0, 0xCC), 0);
  Regs r = Call(m, 0x33, 0x0000, 0x1234);
  EXPECT_EQ(r.ax, 0x0000);
  EXPECT_EQ(r.bx, 0x1234);
}

TEST(MouseDriver, ResetReportsTheDriverAndHidesThePointer) {
  Machine m;
  EXPECT_NE(m.PeekWord(0, 0xCC), 0);
  Regs r = Call(m, 0x33, 0x0000);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  TextScreen before = Shot(m);
  m.MoveMouse(100, 100, 0);
  EXPECT_EQ(Shot(m), before);  // hidden after reset
}

struct MaskCase {
  uint16_t screenMask, pointerMask;
  uint16_t cellUnder, shown;
};

TEST(MousePointer, MasksCombineWithTheCellUnderThePointer) {
  const MaskCase cases[] = {
      {0x77FF, 0x7700, 0x1E41, 0x6141},  // the driver's default: inverted colours
      {0x70FF, 0x7F00, 0x1E41, 0x6F41},  // white on the inverted background
      {0x07FF, 0x7700, 0x1E41, 0x7141},
      {0x0000, 0x4F18, 0x1E41, 0x4F18},  // a block of its own
  };
  for (const auto& c : cases) {
    Machine m;
    Call(m, 0x33, 0x0000);
    m.PokeWord(0xB800, (2 * 80 + 4) * 2, c.cellUnder);  // row 3, column 5
    Call(m, 0x33, 0x000A, 0, c.screenMask, c.pointerMask);
    Call(m, 0x33, 0x0004, 0, 4 * 8, 2 * 8);
    Call(m, 0x33, 0x0001);
    EXPECT_EQ(m.PeekWord(0xB800, (2 * 80 + 4) * 2), c.shown) << std::hex << c.screenMask;
    expectCell(Shot(m), 3, 5, c.shown & 0xFF, c.shown >> 8);
    Call(m, 0x33, 0x0002);
    EXPECT_EQ(m.PeekWord(0xB800, (2 * 80 + 4) * 2), c.cellUnder);
  }
}

TEST(MousePointer, WriteUnderAVisiblePointerIsUndoneWhenItMoves) {
  Machine m;
  Call(m, 0x33, 0x0000);
  Call(m, 0x33, 0x0004, 0, 0, 0);
  Call(m, 0x33, 0x0001);
  m.PokeWord(0xB800, 0, 0x1F58);  // written while the pointer shows
  m.MoveMouse(80, 0, 0);
  EXPECT_EQ(m.PeekWord(0xB800, 0), 0x0720);  // the pointer put back what it saved

  Call(m, 0x33, 0x0002);  // the mouse-safe way: hide, write, show
  m.PokeWord(0xB800, 0xA0 * 0 + 20, 0x1F58);
  Call(m, 0x33, 0x0001);
  m.MoveMouse(0, 0, 0);
  EXPECT_EQ(m.PeekWord(0xB800, 20), 0x1F58);
}

TEST(MousePointer, HideCallsNestAndShowNeverOvershoots) {
  Machine m;
  Call(m, 0x33, 0x0000);
  Call(m, 0x33, 0x0001);
  Call(m, 0x33, 0x0001);  // already showing: stays at the shown level
  Call(m, 0x33, 0x0002);
  EXPECT_EQ(m.PeekWord(0xB800, (12 * 80 + 40) * 2), 0x0720);
  Call(m, 0x33, 0x0002);
  Call(m, 0x33, 0x0001);
  EXPECT_EQ(m.PeekWord(0xB800, (12 * 80 + 40) * 2), 0x0720);  // one more hide than show
  Call(m, 0x33, 0x0001);
  EXPECT_NE(m.PeekWord(0xB800, (12 * 80 + 40) * 2), 0x0720);
}

TEST(MouseButtons, PressCountsAndPositionsPerButton) {
  Machine m;
  Call(m, 0x33, 0x0000);
  m.MoveMouse(16, 8, kLeftButton);
  m.MoveMouse(16, 8, 0);
  m.MoveMouse(40, 24, kLeftButton | kRightButton);
  Regs left = Call(m, 0x33, 0x0005, 0);
  EXPECT_EQ(left.ax, kLeftButton | kRightButton);
  EXPECT_EQ(left.bx, 2);
  EXPECT_EQ(left.cx, 40);
  EXPECT_EQ(left.dx, 24);
  EXPECT_EQ(Call(m, 0x33, 0x0005, 0).bx, 0);  // counts reset by the query
  EXPECT_EQ(Call(m, 0x33, 0x0005, 1).bx, 1);
  Regs released = Call(m, 0x33, 0x0006, 0);
  EXPECT_EQ(released.bx, 1);
  EXPECT_EQ(released.cx, 16);
  Regs state = Call(m, 0x33, 0x0003);
  EXPECT_EQ(state.bx, kLeftButton | kRightButton);
  EXPECT_EQ(state.cx, 40);
  EXPECT_EQ(state.dx, 24);
}

TEST(MouseRanges, PointerStaysInsideTheWindow) {
  Machine m;
  Call(m, 0x33, 0x0000);
  Call(m, 0x33, 0x0007, 0, 48, 584);
  Call(m, 0x33, 0x0008, 0, 160, 24);  // given the wrong way round
  struct Case {
    int x, y, wantX, wantY;
  } cases[] = {{0, 0, 48, 24}, {639, 199, 584, 160}, {100, 100, 96, 96}, {-5, 300, 48, 160}};
  for (auto c : cases) {
    m.MoveMouse(c.x, c.y, 0);
    Regs r = Call(m, 0x33, 0x0003);
    EXPECT_EQ(r.cx, c.wantX) << c.x;
    EXPECT_EQ(r.dx, c.wantY) << c.y;
  }
  Call(m, 0x33, 0x0004, 0, 700, 0);
  Regs r = Call(m, 0x33, 0x0003);
  EXPECT_EQ(r.cx, 584);
  EXPECT_EQ(r.dx, 24);
}

TEST(MouseIdle, RepeatedUnchangedPollWaitsForTheNextTick) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  Call(m, 0x33, 0x0000);
  Call(m, 0x33, 0x0003);
  EXPECT_TRUE(host.idles.empty());
  Call(m, 0x33, 0x0003);
  ASSERT_EQ(host.idles.size(), 1u);
  EXPECT_EQ(host.idles[0].wakeAtUs, 54926u);
  m.MoveMouse(8, 8, 0);
  Call(m, 0x33, 0x0003);
  EXPECT_EQ(host.idles.size(), 1u);  // it moved: answered at once
}

TEST(MouseIdle, OneWaitPerRoundOfDifferentQueries) {
  Machine m;
  Call(m, 0x33, 0x0000);
  uint64_t start = m.nowUs();
  for (int round = 0; round < 10; ++round) {
    Call(m, 0x33, 0x0003);
    Call(m, 0x33, 0x0005, 0);
    Call(m, 0x33, 0x0005, 1);
  }
  EXPECT_NEAR(double(m.nowUs() - start) / 54925.0, 9, 1);
}

}  // namespace
}  // namespace pc::testing
