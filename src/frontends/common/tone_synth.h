#pragma once
// The PC speaker as audio samples. The speaker follows the interval timer's square wave, so a
// tone is a square wave at the chip's frequency; it is synthesised band-limited (PolyBLEP) to
// keep the harmonics above half the sample rate from folding back as whistles. Sample n stands
// for the emulated moment n / rate seconds after power-on, so lengths are exact and the tones
// keep the program's own timing whatever the host does.

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "pc/host.h"

namespace frontends {

class ToneSynth {
 public:
  static constexpr double kAmplitude = 0.25;  // of full scale

  explicit ToneSynth(int sampleRate) : rate_(sampleRate) {}
  int rate() const { return rate_; }

  // A new tone replaces whatever still sounds from its start on, as reprogramming the timer
  // does; frequency 0 silences, and a duration of pc::kNever lasts until the next tone.
  void Add(const pc::Tone& tone);
  // Samples firstSample, firstSample + 1, ... into out; silence where no tone sounds. Tones
  // that end before firstSample are forgotten, so sample ranges are to be asked in order.
  void Render(uint64_t firstSample, std::span<int16_t> out);
  // Whether a tone sounds at or after this sample.
  bool Busy(uint64_t sample) const;

  uint64_t SampleAt(uint64_t emulatedUs) const { return emulatedUs * rate_ / 1'000'000; }

 private:
  bool Audible(uint32_t frequencyHz) const;  // above 0 and below half the sample rate
  struct Span {
    uint64_t startUs, endUs;
    uint32_t frequencyHz;
  };
  int rate_;
  std::deque<Span> tones_;
};

// How much to hand the audio device at each pump so that about 20-40 ms stay queued: what
// emulated time produced since the last pump, plus silence when the device ran dry (the
// program was silent, or the host stalled), minus what would overfill the queue.
struct AudioPlan {
  uint64_t padSamples = 0;   // silence to queue first
  uint64_t firstSample = 0;  // then this many samples from firstSample
  uint64_t sampleCount = 0;
};

class AudioPacer {
 public:
  static constexpr uint64_t kLowUs = 20'000, kTargetUs = 30'000, kHighUs = 40'000;

  explicit AudioPacer(int sampleRate) : rate_(sampleRate) {}
  // nowSample: ToneSynth::SampleAt(now); queuedSamples: what the device still holds.
  AudioPlan Plan(uint64_t nowSample, uint64_t queuedSamples);

 private:
  uint64_t Samples(uint64_t us) const { return us * rate_ / 1'000'000; }
  int rate_;
  bool started_ = false;
  uint64_t next_ = 0;  // the first sample not yet handed over
};

// Whether the speaker still needs the host at nowUs: samples still queued on the device, or a
// tone that sounds now, is still to come, or ended so lately that it is still to be played.
// While it does not, the device runs dry and the host need not wake up for it.
bool SpeakerBusy(const ToneSynth& synth, uint64_t nowUs, uint64_t queuedSamples);

// The samples to hand the device at nowUs by the pacer's plan (silence first where it ran
// dry); empty when nothing is due.
std::vector<int16_t> NextSamples(ToneSynth& synth, AudioPacer& pacer, uint64_t nowUs,
                                 uint64_t queuedSamples);

// A live host's speaker: the tones the program plays, and the samples that top the host's
// audio queue up at its idle points (the window's SDL queue, the page's Web Audio).
class SpeakerFeed {
 public:
  explicit SpeakerFeed(int sampleRate) : synth_(sampleRate), pacer_(sampleRate) {}
  void Add(const pc::Tone& tone) { synth_.Add(tone); }
  // Whether the speaker needs the host at nowUs (SpeakerBusy): then it wakes up to top up.
  bool Busy(uint64_t nowUs, uint64_t queuedSamples) const {
    return SpeakerBusy(synth_, nowUs, queuedSamples);
  }
  // The samples to queue at nowUs; none while the speaker does not need the host.
  std::vector<int16_t> TopUp(uint64_t nowUs, uint64_t queuedSamples) {
    if (!Busy(nowUs, queuedSamples)) return {};
    return NextSamples(synth_, pacer_, nowUs, queuedSamples);
  }

 private:
  ToneSynth synth_;
  AudioPacer pacer_;
};

}  // namespace frontends
