#include "frontends/common/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace frontends {
namespace {

// The PolyBLEP residual that smooths a unit step at phase 0 over one sample either side.
double Blep(double phase, double dt) {
  if (phase < dt) {
    const double t = phase / dt;
    return t + t - t * t - 1;
  }
  if (phase > 1 - dt) {
    const double t = (phase - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

bool ToneSynth::Audible(uint32_t frequencyHz) const {
  return frequencyHz > 0 && uint64_t(frequencyHz) * 2 < uint64_t(rate_);
}

void ToneSynth::Add(const pc::Tone& tone) {
  for (Span& s : tones_) s.endUs = std::min(s.endUs, std::max(s.startUs, tone.startUs));
  while (!tones_.empty() && tones_.back().startUs >= tones_.back().endUs) tones_.pop_back();
  // Frequency 0 only silences; a tone switched on through the ports lasts until the next one.
  const uint64_t endUs =
      tone.durationUs >= pc::kNever - tone.startUs ? pc::kNever : tone.startUs + tone.durationUs;
  if (tone.durationUs > 0 && Audible(tone.frequencyHz))
    tones_.push_back({tone.startUs, endUs, tone.frequencyHz});
}

bool ToneSynth::Busy(uint64_t sample) const {
  const double us = double(sample) * 1e6 / rate_;
  return std::any_of(tones_.begin(), tones_.end(),
                     [&](const Span& s) { return double(s.endUs) > us; });
}

void ToneSynth::Render(uint64_t firstSample, std::span<int16_t> out) {
  const double firstUs = double(firstSample) * 1e6 / rate_;
  while (!tones_.empty() && double(tones_.front().endUs) <= firstUs) tones_.pop_front();
  std::fill(out.begin(), out.end(), int16_t{0});
  for (const Span& s : tones_) {
    // The samples whose moments fall in [startUs, endUs).
    const uint64_t from = (s.startUs * rate_ + 999'999) / 1'000'000;
    const uint64_t to =
        s.endUs == pc::kNever ? UINT64_MAX : (s.endUs * rate_ + 999'999) / 1'000'000;
    const uint64_t lo = std::max(from, firstSample),
                   hi = std::min(to, firstSample + uint64_t{out.size()});
    const double dt = double(s.frequencyHz) / rate_;
    for (uint64_t n = lo; n < hi; ++n) {
      // A quarter period in, so the tone starts and ends on a plateau, never on a zero.
      const double cycles = (double(n) / rate_ - double(s.startUs) / 1e6) * s.frequencyHz + 0.25;
      const double phase = cycles - std::floor(cycles);
      double v = phase < 0.5 ? 1.0 : -1.0;
      v += Blep(phase, dt);
      v -= Blep(std::fmod(phase + 0.5, 1.0), dt);
      out[size_t(n - firstSample)] = int16_t(std::lround(v * kAmplitude * 32767));
    }
  }
}

AudioPlan AudioPacer::Plan(uint64_t nowSample, uint64_t queuedSamples) {
  AudioPlan plan;
  if (!started_) {
    started_ = true;
    next_ = nowSample;
  }
  // A moment before what was already handed over brings nothing new.
  nowSample = std::max(nowSample, next_);
  // After a long silence or a stall, what is older than the queue's depth is not worth playing.
  if (nowSample - next_ > Samples(kHighUs)) next_ = nowSample - Samples(kTargetUs);
  uint64_t count = nowSample - next_;
  if (queuedSamples + count < Samples(kLowUs))
    plan.padSamples = Samples(kTargetUs) - queuedSamples - count;
  else if (queuedSamples + count > Samples(kHighUs))
    count = queuedSamples >= Samples(kTargetUs) ? 0 : Samples(kTargetUs) - queuedSamples;
  plan.firstSample = nowSample - count;
  plan.sampleCount = count;
  next_ = nowSample;
  return plan;
}

bool SpeakerBusy(const ToneSynth& synth, uint64_t nowUs, uint64_t queuedSamples) {
  if (queuedSamples > 0) return true;
  const uint64_t recentUs = nowUs > AudioPacer::kHighUs ? nowUs - AudioPacer::kHighUs : 0;
  return synth.Busy(synth.SampleAt(recentUs));
}

std::vector<int16_t> NextSamples(ToneSynth& synth, AudioPacer& pacer, uint64_t nowUs,
                                 uint64_t queuedSamples) {
  const AudioPlan plan = pacer.Plan(synth.SampleAt(nowUs), queuedSamples);
  // A plan is some tens of milliseconds of samples, far inside size_t (32 bits on the web).
  const auto pad = size_t(plan.padSamples), count = size_t(plan.sampleCount);
  std::vector<int16_t> samples(pad + count);
  synth.Render(plan.firstSample, std::span<int16_t>(samples).subspan(pad, count));
  return samples;
}

}  // namespace frontends
