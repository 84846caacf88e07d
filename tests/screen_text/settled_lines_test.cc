// When a live game's screen counts as settled and is read out: at a wait for a key at once, on
// a clock wait once it has stood still long enough, and never for a host that stalled and found
// the clock caught up by the whole stall (a winner display's rings between two of its steps).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "screen_text/settled_lines.h"
#include "support/fake_host_clock.h"

namespace screen_text {
namespace {

using doralu::testing::FakeHostClock;

constexpr uint64_t kStill = SettledLines::kStillUs;
constexpr uint64_t kStep = SettledLines::kStepUs;

// A live machine on a host clock the test moves, the screen changed by the test.
struct LiveScreen : ::testing::Test {
  LiveScreen() : clock(10 * 3600), machine(Config(clock)) {
    pc::Regs mode{.ax = 0x0003};  // 80 x 25 text
    machine.Interrupt(0x10, mode);
    machine.Idle({.wakeAtUs = machine.nowUs()});  // the clock runs from the first idle point
    // The emulated clock trails the host's by a few milliseconds; from then on it follows it
    // microsecond by microsecond.
    clock.Move(1'000'000);
    machine.nowUs();
  }
  static pc::MachineConfig Config(FakeHostClock& clock) {
    pc::MachineConfig c;
    c.clock = pc::ClockMode::Live;
    c.hostClock = &clock;
    return c;
  }
  // A word in light grey on black at the top left.
  void Draw(const std::string& word) {
    for (size_t i = 0; i < word.size(); ++i) {
      machine.PokeWord(0xB800, static_cast<uint16_t>(2 * i),
                       0x0700 | static_cast<uint8_t>(word[i]));
    }
  }
  // An idle point after the host's clock moved on by us.
  std::vector<std::string> IdleAfter(uint64_t us, pc::KeyRead read = pc::KeyRead::None,
                                     uint64_t wakeInUs = 55000) {
    clock.Move(static_cast<int64_t>(us));
    const uint64_t now = machine.nowUs();
    return lines.AtIdle(machine, {.wakeAtUs = wakeInUs == pc::kNever ? pc::kNever : now + wakeInUs,
                                  .keyRead = read});
  }

  FakeHostClock clock;
  pc::Machine machine;
  SettledLines lines;
};

TEST_F(LiveScreen, AClockWaitIsReadOutOnceTheScreenHasStoodStillLongEnough) {
  Draw("Notice");
  EXPECT_TRUE(IdleAfter(0).empty());  // the change seen
  uint64_t waited = 0;
  while (waited + kStep / 2 < kStill) {
    EXPECT_TRUE(IdleAfter(kStep / 2).empty()) << waited;
    waited += kStep / 2;
    EXPECT_FALSE(lines.Still(machine));
  }
  // The last step lands one microsecond short, then on the moment.
  EXPECT_TRUE(IdleAfter(kStep / 2 - 1).empty());
  EXPECT_EQ(lines.SettlesAtUs(machine), machine.nowUs() + 1);
  EXPECT_FALSE(IdleAfter(1).empty());
  EXPECT_TRUE(lines.Still(machine));
  // Said once: the same screen is not said again, and nothing wakes the host for it.
  EXPECT_TRUE(IdleAfter(kStep).empty());
  EXPECT_EQ(lines.SettlesAtUs(machine), pc::kNever);
}

TEST_F(LiveScreen, AStalledHostCountsOneStepOfItsStall) {
  Draw("Notice");
  EXPECT_TRUE(IdleAfter(0).empty());
  // The host slept through two seconds: the program had no chance to draw the next ring.
  EXPECT_TRUE(IdleAfter(2'000'000).empty());
  EXPECT_FALSE(lines.Still(machine));
  // It wakes a step later to go on counting, and says the screen after the rest.
  EXPECT_EQ(lines.SettlesAtUs(machine), machine.nowUs() + kStep);
  for (uint64_t counted = kStep; counted + kStep < kStill; counted += kStep) {
    EXPECT_TRUE(IdleAfter(kStep).empty());
  }
  EXPECT_FALSE(IdleAfter(kStep).empty());
  // A new drawing starts the count again.
  Draw("Turn");
  EXPECT_TRUE(IdleAfter(5'000'000).empty());
  EXPECT_FALSE(lines.Still(machine));
}

TEST_F(LiveScreen, AWaitForAKeyIsReadOutAtOnceAPollBetweenDrawingsIsNot) {
  struct Case {
    const char* name;
    pc::KeyRead read;
    uint64_t wakeInUs;
    bool said;
  };
  const Case cases[] = {
      {"blocking read", pc::KeyRead::Blocking, pc::kNever, true},
      {"quiet poll (the Setup menu's)", pc::KeyRead::NoWait, pc::kNever, true},
      {"poll after a ring", pc::KeyRead::NoWait, 0, false},
      {"quiet mouse query", pc::KeyRead::None, pc::kNever, true},
      {"clock wait", pc::KeyRead::None, 5000, false},
  };
  for (const Case& k : cases) {
    Draw(k.name);
    EXPECT_EQ(!IdleAfter(1000, k.read, k.wakeInUs).empty(), k.said) << k.name;
    EXPECT_EQ(SettledLines::Waits({.wakeAtUs = k.wakeInUs, .keyRead = k.read}), k.said) << k.name;
    lines.Now(machine);  // said, for the next case
  }
}

}  // namespace
}  // namespace screen_text
