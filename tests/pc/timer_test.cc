// The interval timer: the mode 0 countdown of channel 2 read through the latch command, the
// gate and output on port 61h, and the speaker driven by channel 2.

#include <cstddef>
#include <vector>

#include "pc/console.h"
#include "pc_test_support.h"

namespace pc::testing {
namespace {

// Channel 2 is programmed through ports 42h, 43h and 61h, and its counts, at 1.193182 per
// microsecond, are compared with the emulated clock. LatchChannel2 freezes the count and must read
// both bytes, low first, or the next reader would start half way through a pair. StartCountdown
// loads a count for the tests that need one running, and the speaker tests add the data bit of
// port 61h to turn the channel's output into sound.
uint16_t LatchChannel2(Machine& m) {
  m.Out(0x43, 0x80);
  uint8_t low = m.In(0x42);
  return static_cast<uint16_t>(low | (m.In(0x42) << 8));
}

// The gate goes low first, so counting starts only at the last write, whatever the loading took.
// 0xB0 selects channel 2, low byte then high byte, mode 0. Port 61h is read and written back to
// keep its other bits.
void StartCountdown(Machine& m, uint16_t count) {
  m.Out(0x61, m.In(0x61) & ~0x01);
  m.Out(0x43, 0xB0);
  m.Out(0x42, LowByte(count));
  m.Out(0x42, HighByte(count));
  m.Out(0x61, m.In(0x61) | 0x01);
}

TEST(Timer, Mode0CountdownPassesZeroAfterItsCount) {
  for (const uint16_t us : {uint16_t{500}, uint16_t{5000}, uint16_t{9000}}) {
    Machine m;
    // 25/21 is close to 1.193182 in whole numbers: 500 us gives 595 counts.
    auto count = static_cast<uint16_t>(us * 25u / 21u);
    StartCountdown(m, count);
    uint64_t start = m.nowUs();
    // After zero the count wraps to 0xFFFF and goes on down. The largest start here is 10714,
    // below 0x8000, so bit 15 is set only once zero has passed.
    ASSERT_TRUE(PollUntil([&] { return (LatchChannel2(m) & 0x8000) != 0; })) << us;
    EXPECT_NEAR(double(m.nowUs() - start), count / 1.193182, 8.0) << us;  // polls take 3 us
  }
}

// PollTimerCount in one step leaves the machine where the loop of OUT and IN it stands for
// would: the same answer, time, latch state and the readings that follow.
TEST(Timer, PollingALatchedCountInOneStepMatchesTheLoop) {
  struct Case {
    const char* name;
    uint16_t count;
    bool gate;
    uint8_t mode;  // control word for channel 2 before the count is written
    uint8_t latchCommand;
    uint16_t mask, want;
    uint32_t limit;
    uint64_t forUs;  // the loop's time allowed
    bool latchedBefore;
  } cases[] = {
      {"countdown passes 0", 11904, true, 0xB0, 0x80, 0x8000, 0x8000, 10'000'000, 55000, false},
      {"short countdown", 3, true, 0xB0, 0x80, 0x8000, 0x8000, 10'000'000, 55000, false},
      {"gate low: the time runs out", 5000, false, 0xB0, 0x80, 0x8000, 0x8000, 10'000'000, 700,
       false},
      {"the limit runs out", 30000, true, 0xB0, 0x80, 0x8000, 0x8000, 40, 55000, false},
      {"square wave, low byte zero", 1000, true, 0xB6, 0x80, 0x00FF, 0x0000, 100000, 55000, false},
      {"channel 0", 0, true, 0x36, 0x00, 0xFF00, 0x1000, 100000, 55000, false},
      {"low byte only access", 11904, true, 0x90, 0x80, 0x0080, 0x0080, 1000, 55000, false},
      {"a latch already held", 11904, true, 0xB0, 0x80, 0x8000, 0x8000, 10'000'000, 55000, true},
      // A countdown's polls skipped to those that may see the bits: a narrow match the polls
      // step over until the count comes round again, bits that no count has, the time or the
      // limit running out on the way, and a count already showing them.
      {"countdown, one exact count", 700, true, 0xB0, 0x80, 0xFFFF, 0x0100, 10'000'000, 120000,
       false},
      {"countdown, low nibble", 5000, true, 0xB0, 0x80, 0x000F, 0x0003, 10'000'000, 55000, false},
      {"countdown, bits outside the mask", 5000, true, 0xB0, 0x80, 0x00F0, 0x0100, 10'000'000, 900,
       false},
      {"countdown, the time runs out", 30000, true, 0xB0, 0x80, 0x8000, 0x8000, 10'000'000, 1000,
       false},
      {"countdown, the limit runs out", 30000, true, 0xB0, 0x80, 0x8000, 0x8000, 77, 55000, false},
      {"countdown, already there", 0x9000, true, 0xB0, 0x80, 0x8000, 0x8000, 10'000'000, 55000,
       false},
      {"countdown, no time", 5000, true, 0xB0, 0x80, 0x8000, 0x8000, 10'000'000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine loop, step;
    for (Machine* m : {&loop, &step}) {
      m->Out(0x61, m->In(0x61) & ~0x01);
      m->Out(0x43, c.mode);
      const uint16_t port = (c.mode >> 6) == 0 ? 0x40 : 0x42;
      m->Out(port, LowByte(c.count));
      if ((c.mode & 0x30) == 0x30) m->Out(port, HighByte(c.count));
      if (c.gate) m->Out(0x61, m->In(0x61) | 0x01);
      if (c.latchedBefore) m->Out(0x43, c.latchCommand);
      m->Spend(37);
    }
    const uint64_t until = loop.nowUs() + c.forUs;
    const auto port = static_cast<uint16_t>(0x40 + (c.latchCommand >> 6));
    bool found = false;
    for (uint32_t polls = 0; polls < c.limit && loop.nowUs() < until && !found; ++polls) {
      loop.Out(0x43, c.latchCommand);
      const uint8_t low = loop.In(port);
      const uint8_t high = loop.In(port);
      found = (((high << 8) | low) & c.mask) == c.want;
    }
    EXPECT_EQ(step.PollTimerCount(c.latchCommand, c.mask, c.want, c.limit, until), found);
    EXPECT_EQ(step.nowUs(), loop.nowUs());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(step.In(port), loop.In(port)) << i;
    EXPECT_EQ(LatchChannel2(step), LatchChannel2(loop));
    EXPECT_EQ(step.Peek(0x40, 0x6C), loop.Peek(0x40, 0x6C));  // the tick count
  }
}

TEST(Timer, GateLowHoldsTheCount) {
  Machine m;
  m.Out(0x43, 0xB0);
  m.Out(0x42, 0x00);
  m.Out(0x42, 0x10);  // gate still low
  m.Spend(2000);
  EXPECT_EQ(LatchChannel2(m), 0x1000);
  m.Out(0x61, 0x01);
  m.Spend(1000);
  uint16_t v = LatchChannel2(m);
  // 1000 us take off about 1193 counts, plus one or so for the latch command's own bus time.
  EXPECT_LT(v, 0x1000 - 1190);
  EXPECT_GT(v, 0x1000 - 1200);
}

// The latch rules as the 8253/8254 documents them, with the counts worked out from the timer's
// 1 193 182 Hz input alone: a latch command holds the count of that moment until it is read out
// (both bytes in low-then-high access, the one byte otherwise), and a second latch command
// before then is ignored; once read out, the next latch command takes a new count. Steps: L a
// latch command, W 5 ms passing, R a read of the channel's port.
TEST(Timer, ALatchHoldsItsCountUntilReadAndASecondLatchIsIgnored) {
  struct Read {
    int latch;  // which latch command's moment the byte comes from (0 the first)
    bool high;
  };
  struct Case {
    const char* name;
    uint8_t control;  // channel 2, mode 0, the access mode
    const char* steps;
    std::vector<Read> reads;
  } cases[] = {
      {"held while time passes", 0xB0, "LWRR", {{0, false}, {0, true}}},
      {"a second latch before the read", 0xB0, "LWLRR", {{0, false}, {0, true}}},
      {"a second latch between the bytes", 0xB0, "LRWLR", {{0, false}, {0, true}}},
      {"a latch after the read takes a new count",
       0xB0,
       "LRRWLRR",
       {{0, false}, {0, true}, {1, false}, {1, true}}},
      {"low byte access: a second latch before the read", 0x90, "LWLR", {{0, false}}},
      {"low byte access: read out by one byte", 0x90, "LRWLR", {{0, false}, {1, false}}},
  };
  constexpr uint16_t kCount = 0x7F00;
  const auto clocks = [](uint64_t us) { return us * 1193182 / 1000000; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.Out(0x43, c.control);
    m.Out(0x42, LowByte(kCount));
    if (c.control == 0xB0) m.Out(0x42, HighByte(kCount));
    const uint16_t count = c.control == 0xB0 ? kCount : LowByte(kCount);
    m.Out(0x61, 0x01);  // the gate: counting starts
    const uint64_t startUs = m.nowUs();
    std::vector<uint16_t> latched;  // the count at each latch command's moment
    size_t read = 0;
    for (const char* step = c.steps; *step != 0; ++step) {
      if (*step == 'L') {
        m.Out(0x43, 0x80);
        latched.push_back(static_cast<uint16_t>(count - (clocks(m.nowUs()) - clocks(startUs))));
      } else if (*step == 'W') {
        m.Spend(5000);
      } else {
        ASSERT_LT(read, c.reads.size());
        const Read want = c.reads[read++];
        ASSERT_LT(static_cast<size_t>(want.latch), latched.size());
        const uint16_t value = latched[static_cast<size_t>(want.latch)];
        EXPECT_EQ(m.In(0x42), want.high ? HighByte(value) : LowByte(value)) << "read " << read;
      }
    }
    EXPECT_EQ(read, c.reads.size());
    if (latched.size() > 1) {
      EXPECT_NE(latched[0], latched[1]) << "the moments tell apart";
    }
  }
}

TEST(Timer, OutputOnPort61RisesAtTerminalCount) {
  Machine m;
  StartCountdown(m, 1193);  // 1 ms
  EXPECT_EQ(m.In(0x61) & 0x20, 0);
  // 1193 counts take just under 1000 us, so 1100 is past the end, where mode 0 raises the output
  // seen in bit 5.
  m.Spend(1100);
  EXPECT_EQ(m.In(0x61) & 0x20, 0x20);
}

TEST(Timer, Channel0RunsTheBiosSquareWave) {
  Machine m;
  m.Out(0x43, 0x00);  // latch channel 0
  uint16_t a = static_cast<uint16_t>(m.In(0x40) | (m.In(0x40) << 8));
  m.Spend(100);
  m.Out(0x43, 0x00);
  uint16_t b = static_cast<uint16_t>(m.In(0x40) | (m.In(0x40) << 8));
  // The 104 us are the 100 spent and a few port accesses. The 16-bit cast keeps the difference
  // right if the count wraps between the two latches.
  EXPECT_NEAR(double(uint16_t(a - b)), 2 * 1.193182 * 104, 10);  // mode 3 counts by two
}

TEST(Speaker, Channel2SquareWaveWithBothBitsSoundsATone) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  m.Out(0x43, 0xB6);
  m.Out(0x42, 1193 & 0xFF);
  m.Out(0x42, 1193 >> 8);
  // The square wave runs, but bits 0 and 1 of port 61h are not both set yet.
  EXPECT_FALSE(m.CurrentTone());
  m.Out(0x61, m.In(0x61) | 0x03);
  ASSERT_TRUE(m.CurrentTone());
  EXPECT_EQ(m.CurrentTone()->frequencyHz, 1000u);
  m.Spend(250'000);
  m.Out(0x61, m.In(0x61) & ~0x03);
  EXPECT_FALSE(m.CurrentTone());
  ASSERT_EQ(m.tones().size(), 1u);
  EXPECT_NEAR(double(m.tones()[0].durationUs), 250'000, 100);
  // The host hears of the start and the stop, while the machine's own list holds one finished tone
  // with its length.
  ASSERT_EQ(host.played.size(), 2u);
  EXPECT_EQ(host.played[1].frequencyHz, 0u);  // silence
}

TEST(Speaker, CountdownWithoutSpeakerDataIsSilent) {
  Machine m;
  // 5952 counts end after about 4988 us, so the output also rises within the time spent, still
  // without a tone.
  StartCountdown(m, 5952);
  m.Spend(6000);
  EXPECT_FALSE(m.CurrentTone());
  EXPECT_TRUE(m.tones().empty());
}

}  // namespace
}  // namespace pc::testing

namespace pc::testing {
namespace {

TEST(Speaker, LongRunKeepsTheRecentTonesInBoundedMemory) {
  Machine m;
  for (uint32_t i = 0; i < 10000; ++i) {
    m.console().Sound(100 + i, 1);
    m.Spend(60'000);
  }
  EXPECT_LE(m.tones().size(), 2048u);
  EXPECT_GE(m.tones().size(), 1024u);
  // The divisor is a whole number, so the pitch is rounded: 1193182 / 10099 gives 118, and 1193182
  // / 118 gives 10111 Hz, not 10099.
  EXPECT_EQ(m.tones().back().frequencyHz, kTimerInputHz / (kTimerInputHz / (100 + 9999)));
}

}  // namespace
}  // namespace pc::testing
