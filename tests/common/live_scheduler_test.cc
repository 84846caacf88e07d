// The live front ends' one rule for presenting and waking: at most one picture a frame, and a
// wake-up at the first thing due.

#include "frontends/common/live_scheduler.h"

#include <gtest/gtest.h>

namespace frontends {
namespace {

constexpr uint64_t kFrame = 14'285;
constexpr uint64_t kNever = pc::kNever;

TEST(LiveScheduler, AtMostOnePictureAFrameTheFirstAtOnce) {
  LiveScheduler s(kFrame);
  EXPECT_TRUE(s.FrameDue(0));
  EXPECT_TRUE(s.FrameDue(5'000'000));
  s.Presented(1'000'000);
  EXPECT_FALSE(s.FrameDue(1'000'000));
  EXPECT_FALSE(s.FrameDue(1'000'000 + kFrame - 1));
  EXPECT_TRUE(s.FrameDue(1'000'000 + kFrame));
}

TEST(LiveScheduler, WakesAtTheFirstThingDue) {
  LiveScheduler s(kFrame);
  s.Presented(1'000'000);
  const uint64_t now = 1'000'100;
  const pc::IdleRequest poll{1'050'000, pc::KeyRead::None};
  const pc::IdleRequest keyWait{kNever, pc::KeyRead::Blocking};
  struct Case {
    const char* what;
    pc::IdleRequest request;
    LiveScheduler::Due due;
    uint64_t wake;
  };
  const Case cases[] = {
      {"a key wait with nothing due: input alone", keyWait, {}, kNever},
      {"the program's moment", poll, {}, 1'050'000},
      {"a key repeat before it", poll, {.repeatUs = 1'020'000}, 1'020'000},
      {"a key repeat while the program computes",
       {1'050'000, pc::KeyRead::None, true},
       {.repeatUs = 1'020'000},
       1'020'000},
      {"the next blink", keyWait, {.blinkUs = 1'200'000}, 1'200'000},
      {"a change not yet shown: the next frame", keyWait, {.stale = true}, 1'000'000 + kFrame},
      {"the speaker: the next top-up",
       keyWait,
       {.speaker = true},
       now + LiveScheduler::kAudioTopUpUs},
      {"the host's own", poll, {.hostUs = 1'000'200}, 1'000'200},
      {"all at once: the first",
       poll,
       {.stale = true,
        .repeatUs = 1'300'000,
        .blinkUs = 1'400'000,
        .speaker = true,
        .hostUs = 1'500'000},
       now + LiveScheduler::kAudioTopUpUs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(s.WakeAt(c.request, now, c.due), c.wake);
  }
  // A change while a frame is due is the host's to show now, not a reason to wake up again.
  EXPECT_EQ(s.WakeAt(keyWait, 1'000'000 + kFrame, {.stale = true}), kNever);
}

// Input reaches the PC at every idle point, a keystroke check and computing included (as a
// PC's keyboard interrupt does), and hands back to a program that looks at it.
TEST(LiveScheduler, InputAtEveryIdlePointAndBackToTheProgramThatLooks) {
  const pc::IdleRequest peek{2'000, pc::KeyRead::Peek};
  const pc::IdleRequest computing{2'000, pc::KeyRead::None, true};
  const pc::IdleRequest keyWait{kNever, pc::KeyRead::Blocking};
  for (const pc::IdleRequest& r : {peek, computing, keyWait})
    EXPECT_TRUE(LiveScheduler::TakesInput(r));
  EXPECT_TRUE(LiveScheduler::Returns(keyWait, 1'000, true));
  EXPECT_FALSE(LiveScheduler::Returns(keyWait, 1'000, false));
  EXPECT_TRUE(LiveScheduler::Returns(peek, 1'000, true));
  EXPECT_FALSE(LiveScheduler::Returns(computing, 1'000, true)) << "computing to its end";
  EXPECT_TRUE(LiveScheduler::Returns(computing, 2'000, true));
  EXPECT_TRUE(LiveScheduler::Returns(peek, 2'000, false)) << "its moment came";
}

}  // namespace
}  // namespace frontends
