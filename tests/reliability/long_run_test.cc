// Runs of any length: emulated time past the 179 days where microseconds times the timer's
// 1 193 182 Hz no longer fit in 64 bits, in one headless wait and in the machine's own clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "pc/machine.h"
#include "pc/regs.h"

namespace doralu {
namespace {

using frontends::RunHeadless;

constexpr uint64_t kDayUs = 86'400'000'000ULL;

// Busy-waits n ticks on the low byte of the BIOS tick count, as the game's delays do.
void WaitTicks(pc::Machine& m, int n) {
  uint8_t seen = m.Peek(0x40, 0x6C);
  for (int i = 0; i < n; ++i) {
    uint8_t now;
    while ((now = m.Peek(0x40, 0x6C)) == seen) {
    }
    seen = now;
  }
}

int BlockOnTheKeyboard(pc::Machine& m) {
  for (;;) {
    pc::Regs r;
    r.ax = 0x0000;
    m.Interrupt(0x16, r);
    WaitTicks(m, 1);  // a key sets off a delay, as a spin does
  }
}

TEST(LongRun, TheTimeOfDayAfterAWaitOfAnyLengthIsTheBiosCountsTime) {
  // The BIOS counts 1 573 040 ticks of 1/18.2065 s to the day, so its day is 0.137 s short;
  // the expected times are that count worked out exactly.
  const auto r = RunHeadless({"--limit", "1e9", "wait:1e6", "time", "wait:99000000", "time"},
                             BlockOnTheKeyboard);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "01:46:41.70\n21:49:30.10\n");
}

TEST(LongRun, AKeyAfterHalfAYearIsTakenAndTheLimitHoldsInsideAWait) {
  const auto taken =
      RunHeadless({"--limit", "2e7", "wait:1.6e7", "Space", "wait:1", "time"}, BlockOnTheKeyboard);
  EXPECT_EQ(taken.exitStatus, 0) << taken.err;
  EXPECT_EQ(taken.err, "ended: script\n");

  const auto limited =
      RunHeadless({"--limit", "1e7", "wait:1.6e7", "Space", "time"}, BlockOnTheKeyboard);
  EXPECT_EQ(limited.exitStatus, frontends::kExitLimit) << limited.err;
  EXPECT_EQ(limited.out, "");
}

TEST(LongRun, TheTickCountRunsOnEvenlyAfterYears) {
  for (const uint64_t days : {1ULL, 179ULL, 180ULL, 365ULL, 3650ULL, 100000ULL}) {
    SCOPED_TRACE(std::to_string(days) + " days");
    pc::Machine m;
    m.AdvanceTo(days * kDayUs);
    const uint64_t before = m.nowUs();
    WaitTicks(m, 182);  // ten seconds
    EXPECT_NEAR(double(m.nowUs() - before), 10e6, 60e3);
    const double seconds = m.secondsSinceMidnight();
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 86400.0);
  }
}

}  // namespace
}  // namespace doralu
