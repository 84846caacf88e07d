/*
 * Renders tones into plain sample vectors and measures the result: frequency from zero crossings,
 * length from the first and last sounding sample, level from the peaks. Sample numbers are
 * absolute, counted from emulated time zero, so a start time in microseconds maps straight to a
 * position at kRate. Tones are added in order of their start before anything is rendered. The
 * pacer is tested apart from the synth, against a simulated device queue that drains while
 * emulated time advances.
 */
#include "frontends/common/tone_synth.h"

#include "pc/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace frontends {
namespace {

// Gives 48 samples per millisecond, so 500 ms is exactly sample 24000.
constexpr int kRate = 48000;

pc::Tone ToneOf(uint32_t hz, uint64_t startUs, uint64_t durationUs) {
  return {hz, 0, startUs, durationUs};
}

std::vector<int16_t> Render(ToneSynth& synth, uint64_t first, size_t count) {
  std::vector<int16_t> out(count);
  synth.Render(first, out);
  return out;
}

// Frequency from the rising zero crossings, interpolated between samples.
double MeasuredHz(const std::vector<int16_t>& s, size_t from, size_t to) {
  // With -100 followed by 300, the crossing lies a quarter of the way between the two samples.
  // Whole sample positions would be too coarse near 10 kHz, where a period is under five samples.
  std::vector<double> crossings;
  for (size_t i = from + 1; i < to; ++i)
    if (s[i - 1] < 0 && s[i] >= 0)
      crossings.push_back(double(i - 1) + double(-s[i - 1]) / (s[i] - s[i - 1]));
  // One crossing bounds no period, and an empty list has no front or back to read.
  if (crossings.size() < 2) return 0;
  // N crossings enclose N - 1 periods.
  return double(crossings.size() - 1) * double(kRate) / (crossings.back() - crossings.front());
}

TEST(ToneSynth, FrequencyWithinOnePercentAcrossTheRange) {
  for (uint32_t divisor : {65535u, 5423u, 2711u, 1193u, 440u, 119u}) {
    // The whole-number division gives the frequency the tone is asked for, so the measurement is
    // compared with that and not with the timer's exact quotient.
    const uint32_t hz = pc::kTimerInputHz / divisor;
    ToneSynth synth(kRate);
    synth.Add(ToneOf(hz, 0, 1'000'000));
    const std::vector<int16_t> s = Render(synth, 0, kRate);
    EXPECT_NEAR(MeasuredHz(s, 0, s.size()), hz, hz * 0.01) << hz;
  }
}

TEST(ToneSynth, LengthIsExactToTheSample) {
  struct Case {
    uint64_t startUs, durationUs;
  } cases[] = {{50'000, 54'945}, {1'000'000, 164'835}, {123'457, 777}, {3'000'010, 5'494'505}};
  for (const Case& c : cases) {
    ToneSynth synth(kRate);
    synth.Add(ToneOf(440, c.startUs, c.durationUs));
    // The window opens 100 samples early and closes about 100 late, so a tone that is too long
    // shows as well. For the first case it starts at 2400 - 100 = 2300. Starts must lie at least
    // 100 samples in, as the subtraction is unsigned.
    const uint64_t first = synth.SampleAt(c.startUs) - 100;
    const std::vector<int16_t> s = Render(synth, first, c.durationUs * kRate / 1'000'000 + 200 + 1);
    // From the first non-zero sample to one past the last, so zeros at crossings inside the tone
    // do not shorten it.
    size_t lo = s.size(), hi = 0;
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] != 0) lo = std::min(lo, i), hi = i + 1;
    const double expected = double(c.durationUs) * kRate / 1e6;
    EXPECT_NEAR(double(hi - lo), expected, 1.0) << c.durationUs;
    EXPECT_NEAR(double(first + lo), double(c.startUs) * kRate / 1e6, 1.0);
  }
}

TEST(ToneSynth, BandLimitedSquareWave) {
  ToneSynth synth(kRate);
  synth.Add(ToneOf(1000, 0, 100'000));
  const std::vector<int16_t> s = Render(synth, 0, 4800);
  const int full = int(std::lround(ToneSynth::kAmplitude * 32767));
  int plateau = 0, edges = 0;
  for (int16_t v : s) {
    EXPECT_LE(std::abs(v), full + 1);
    if (std::abs(v) == full)
      ++plateau;
    else
      ++edges;
  }
  // A square wave: mostly at full level, with softened edges (about two samples per edge).
  EXPECT_GT(plateau, 4000);
  // 100 ms at 1000 Hz has 200 edges, so about 400 softened samples are expected; a hard-edged wave
  // would have none.
  EXPECT_GT(edges, 100);
  EXPECT_LT(edges, 600);
}

TEST(ToneSynth, ANewToneCutsTheOldOneAndInaudibleOnesAreSilent) {
  ToneSynth synth(kRate);
  synth.Add(ToneOf(500, 0, 1'000'000));
  synth.Add(ToneOf(2000, 500'000, 100'000));
  const std::vector<int16_t> s = Render(synth, 0, kRate);
  // Both windows stay clear of the change at sample 24000 and the end at 28800. The first tone was
  // to last until 48000 and must not resume after the second.
  EXPECT_NEAR(MeasuredHz(s, 1000, 23000), 500, 5);
  EXPECT_NEAR(MeasuredHz(s, 24100, 28700), 2000, 20);
  for (size_t i = 28801; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;  // the old one is gone
  EXPECT_FALSE(synth.Busy(28801));

  // A tone without an end sounds until a silencing one.
  ToneSynth held(kRate);
  held.Add(ToneOf(800, 10'000, pc::kNever));
  // A tone of frequency 0 ends the held one at sample 48480, even with no duration of its own.
  held.Add(ToneOf(0, 1'010'000, 0));
  const std::vector<int16_t> h = Render(held, 0, 2 * kRate);
  EXPECT_NEAR(MeasuredHz(h, 1000, 48000), 800, 8);
  for (size_t i = 48481; i < h.size(); ++i) ASSERT_EQ(h[i], 0) << i;
  EXPECT_FALSE(held.Busy(48481));

  ToneSynth high(kRate);
  high.Add(ToneOf(30000, 0, 100'000));  // above half the sample rate
  for (int16_t v : Render(high, 0, 4800)) ASSERT_EQ(v, 0);
}

TEST(AudioPacer, KeepsTwentyToFortyMillisecondsQueued) {
  // A device that plays at the sample rate while emulated time runs with small hiccups.
  AudioPacer pacer(kRate);
  // Samples waiting in the device, and one past the last emulated sample given to it.
  uint64_t queued = 0, handed = 0;
  uint64_t nowUs = 5'000'000;
  const uint64_t lo = kRate * 20 / 1000, hi = kRate * 40 / 1000;
  for (int step = 0; step < 2000; ++step) {
    // Every 97th step stalls for 250 ms, or 12000 samples, far more than the 1920 allowed in the
    // queue; the others take 1000 to 9999 microseconds in a repeatable pattern.
    const uint64_t elapsedUs = step % 97 == 0 ? 250'000 : 1000 + (step * 7919) % 9000;
    nowUs += elapsedUs;
    const uint64_t played = std::min(queued, elapsedUs * kRate / 1'000'000);
    queued -= played;
    // Now and then a pump stamped a little earlier than the last one.
    const uint64_t stampUs = step % 13 == 0 ? nowUs - 3000 : nowUs;
    const AudioPlan plan = pacer.Plan(stampUs * kRate / 1'000'000, queued);
    // No sample may be taken from emulated time that has not passed yet.
    EXPECT_LE(plan.firstSample + plan.sampleCount, nowUs * kRate / 1'000'000);
    EXPECT_GE(plan.firstSample, handed);  // samples go out in order, never twice
    if (plan.sampleCount) handed = plan.firstSample + plan.sampleCount;
    // Padding fills the queue too, but does not move the emulated position.
    queued += plan.padSamples + plan.sampleCount;
    ASSERT_GE(queued, lo) << step;
    ASSERT_LE(queued, hi) << step;
  }
}

}  // namespace
}  // namespace frontends
