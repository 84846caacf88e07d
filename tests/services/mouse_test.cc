// The mouse operations against a recording driver put on INT 33h, and against the machine's
// own driver.
#include <vector>

#include "fixture.h"

namespace doralu::testing {
namespace {

// Records every call and answers like a driver: reset gives FFFFh, state and press queries give
// what the test sets.
struct FakeDriver {
  std::vector<pc::Regs> calls;
  pc::Regs answer;  // returned for functions 3 and 5
  explicit FakeDriver(pc::Machine& m) {
    m.RegisterHandler([](pc::Regs&) {});  // an offset word of 0 would mean "no driver"
    // The handler captures this, so the object must stay where it was built for as long as the
    // machine may raise INT 33h. Copying or moving it would leave the vector filling the old
    // object's list.
    pc::FarPtr p = m.RegisterHandler([this](pc::Regs& r) {
      // The registers are stored before any answer is written, so calls holds what the caller
      // passed in and not what it got back.
      calls.push_back(r);
      if (r.ax == 0) {
        r.ax = 0xFFFF;
        r.bx = 2;
      } else if (r.ax == 3 || r.ax == 5) {
        // The function number has to be saved, because copying answer over r replaces ax as well.
        // Function 3 gets its 3 back, while function 5 returns answer.ax, which the caller reads
        // as the button status.
        uint16_t function = r.ax;
        r = answer;
        if (function == 3) r.ax = 3;
      }
    });
    // A real-mode vector is four bytes at 0000:n*4, offset word first: 33h * 4 = CCh for the
    // offset and CEh for the segment.
    m.PokeWord(0, 0x33 * 4, p.offset);
    m.PokeWord(0, 0x33 * 4 + 2, p.segment);
  }
  std::vector<int> Functions() const {
    std::vector<int> f;
    for (const pc::Regs& r : calls) f.push_back(r.ax);
    return f;
  }
};

// The Lab base is built before driver, so the machine exists when the vector is set. The reset
// comes next, to let the library find the driver, and its own call is then cleared so that tests
// count from zero.
struct MouseLab : Lab {
  MouseLab() : driver(machine) {
    bool present = false;
    lib.MouseReset(present);
    driver.calls.clear();
  }
  FakeDriver driver;
};

TEST(Mouse, WithoutADriverNothingIsCalledAndOutputsAreZero) {
  pc::MachineConfig config;
  config.mousePresent = false;
  Lab lab(config);
  lab.machine.PokeWord(0, 0x33 * 4, 0);
  // The outputs start away from the expected values here and below, so a call that left them
  // untouched would fail the test.
  bool present = true;
  lab.lib.MouseReset(present);
  EXPECT_FALSE(present);
  EXPECT_FALSE(lab.lib.mousePresent);
  int x = 5, y = 5, buttons = 5;
  lab.lib.MouseGetState(x, y, buttons);
  EXPECT_EQ(x + y + buttons, 0);
  int status = 1, count = 1;
  lab.lib.MouseGetPresses(1, status, count, x, y);
  EXPECT_EQ(status + count + x + y, 0);
  int m1 = 15, m2 = 0, m3 = 3, m4 = 3;
  lab.lib.MouseCall(m1, m2, m3, m4);
  EXPECT_EQ(m1 + m2 + m3 + m4, 0);
}

TEST(Mouse, StateMasksButtonsAndPressesAskAboutButtonMinusOne) {
  MouseLab lab;
  // Bits above the three buttons are set on purpose: FFh masked with 7 gives 7.
  lab.driver.answer.bx = 0xFF;
  lab.driver.answer.cx = 640;
  lab.driver.answer.dx = 192;
  int x = 0, y = 0, buttons = 0;
  lab.lib.MouseGetState(x, y, buttons);
  EXPECT_EQ(buttons, 7);
  EXPECT_EQ(x, 640);
  EXPECT_EQ(y, 192);

  // Button 1 goes to the driver as bx = 0. The press query is calls[1], since the state query
  // above is already recorded as calls[0].
  lab.driver.answer.ax = 1;
  lab.driver.answer.bx = 4;
  int status = 0, count = 0;
  lab.lib.MouseGetPresses(1, status, count, x, y);
  ASSERT_EQ(lab.driver.calls.size(), 2u);
  EXPECT_EQ(lab.driver.calls[1].ax, 5);
  EXPECT_EQ(lab.driver.calls[1].bx, 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(count, 4);
}

TEST(Mouse, TextCursorMasks) {
  // The driver ANDs the cell with the screen mask, then XORs it with the pointer mask; FFh in the
  // low byte keeps the character. A colour of 0 or more replaces the old one, -2 inverts its three
  // bits and -1 keeps it. For {4, 9} the attribute is cleared by 00h and set to 14h: foreground 4,
  // background 9 & 7 = 1.
  struct Case {
    int foreground, background;
    uint16_t screenMask, pointerMask;
  } cases[] = {
      {15, -2, 0x70FF, 0x7F00}, {-2, 7, 0x07FF, 0x7700}, {7, -2, 0x70FF, 0x7700},
      {-1, -1, 0xFFFF, 0x0000}, {4, 9, 0x00FF, 0x1400},
  };
  for (const Case& c : cases) {
    MouseLab lab;
    lab.lib.MouseSetTextCursor(c.foreground, c.background);
    ASSERT_EQ(lab.driver.calls.size(), 1u);
    const pc::Regs& r = lab.driver.calls[0];
    EXPECT_EQ(r.ax, 0x0A);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx, c.screenMask) << c.foreground << "," << c.background;
    EXPECT_EQ(r.dx, c.pointerMask) << c.foreground << "," << c.background;
  }
}

TEST(Mouse, WindowRangesEndAtTheLastCellsTopLeftPixel) {
  // Columns 7 to 74 become (7 - 1) * 8 = 48 and (74 - 1) * 8 = 584 in mode 3. The 40-column mode 1
  // doubles the cell width to 16, giving 96 and 1168. Rows 4 to 21 give 24 and 160 in both.
  struct Case {
    uint8_t mode;
    uint16_t xMin, xMax;
  } cases[] = {{3, 48, 584}, {1, 96, 1168}};
  for (const Case& c : cases) {
    MouseLab lab;
    pc::Regs set;
    set.ax = c.mode;
    lab.Int(0x10, set);
    lab.lib.MouseSetWindow(4, 7, 21, 74);
    ASSERT_EQ(lab.driver.calls.size(), 2u);
    EXPECT_EQ(lab.driver.calls[0].ax, 7);
    EXPECT_EQ(lab.driver.calls[0].cx, c.xMin);
    EXPECT_EQ(lab.driver.calls[0].dx, c.xMax);
    EXPECT_EQ(lab.driver.calls[1].ax, 8);
    EXPECT_EQ(lab.driver.calls[1].cx, 24);
    EXPECT_EQ(lab.driver.calls[1].dx, 160);
  }
}

// Cells are 7 pixels high only on an EGA or VGA showing more than 43 rows under a DOS that
// reports version 10 or later.
TEST(Mouse, WindowCellHeightRule) {
  // With 7-pixel cells, rows 4 and 21 give 3 * 7 = 21 and 20 * 7 = 140; with 8-pixel cells, 24 and
  // 160. The row byte 42 means 43 rows, just short of the limit.
  struct Case {
    pc::Adapter adapter;
    uint8_t dosMajor, rowsMinusOne;
    uint16_t yMin, yMax;
  } cases[] = {
      {pc::Adapter::Vga, 10, 49, 21, 140},     {pc::Adapter::Vga, 6, 49, 24, 160},
      {pc::Adapter::Vga, 10, 42, 24, 160},     {pc::Adapter::Cga, 10, 49, 24, 160},
      {pc::Adapter::VgaMono, 10, 49, 24, 160},
  };
  for (const Case& c : cases) {
    pc::MachineConfig config = WithAdapter(c.adapter);
    config.dosMajor = c.dosMajor;
    Lab lab(config);
    FakeDriver driver(lab.machine);
    bool present;
    lab.lib.MouseReset(present);
    // This BIOS byte holds the number of rows minus one. It is changed after the reset, so the
    // library must look at it when the window is set and not remember an earlier value.
    lab.machine.Poke(0x40, 0x84, c.rowsMinusOne);
    driver.calls.clear();
    lab.lib.MouseSetWindow(4, 7, 21, 74);
    ASSERT_EQ(driver.calls.size(), 2u);
    EXPECT_EQ(driver.calls[1].cx, c.yMin) << static_cast<int>(c.adapter) << " " << int(c.dosMajor);
    EXPECT_EQ(driver.calls[1].dx, c.yMax) << static_cast<int>(c.adapter) << " " << int(c.dosMajor);
  }
}

TEST(Mouse, CallPassesAndReturnsFourRegisters) {
  MouseLab lab;
  int m1 = 15, m2 = 0, m3 = 3, m4 = 3;
  // The fake driver has no answer for function 15, so the registers come back as they went in and
  // m1 is still 15.
  lab.lib.MouseCall(m1, m2, m3, m4);
  ASSERT_EQ(lab.driver.calls.size(), 1u);
  EXPECT_EQ(lab.driver.calls[0].ax, 15);
  EXPECT_EQ(lab.driver.calls[0].cx, 3);
  EXPECT_EQ(lab.driver.calls[0].dx, 3);
  EXPECT_EQ(m1, 15);
}

// The mouse-safe screen operations hide the pointer first and show it after the last cell.
TEST(Mouse, MouseSafeOperationsHideAndShowThePointer) {
  MouseLab lab;
  std::vector<uint16_t> buffer(80);
  lab.lib.PrintAtCursorMouseSafe("x", 0x07);
  lab.lib.FillAreaAttributeMouseSafe(1, 1, 1, 1, 0x07);
  lab.lib.SaveAreaMouseSafe(1, 1, 1, 80, buffer);
  lab.lib.RestoreAreaMouseSafe(1, 1, 1, 80, buffer);
  // Each operation must add exactly one hide and one show, in that order. A nested pair or one
  // pair per cell would lengthen the list.
  EXPECT_EQ(lab.driver.Functions(), (std::vector<int>{2, 1, 2, 1, 2, 1, 2, 1}));

  lab.driver.calls.clear();
  // The driver stays installed; clearing the library's flag alone must be enough to stop the
  // calls.
  lab.lib.mousePresent = false;
  lab.lib.PrintAtCursorMouseSafe("x", 0x07);
  lab.lib.MouseShow();
  EXPECT_TRUE(lab.driver.calls.empty());
}

}  // namespace
}  // namespace doralu::testing
