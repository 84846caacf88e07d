// The retrace memo (pc/retrace_memo.h): two process-wide tables, of single waits by frame
// position and last reading, and of runs of waits by where they start, the reading before and
// their length. Any thread may fill an entry; each is one atomic word written whole, always with
// the same value for the same key, so a reader sees either nothing or the right answer.

#include "pc/retrace_memo.h"

#include <array>
#include <atomic>
#include <cstddef>

#include "pc/devices.h"
#include "pc/display_timing.h"

namespace pc {
namespace {

std::atomic<bool> memoOn{true};

// The last reading before a wait, as an index: none of this port (0), or the colour status bytes
// F0h, F1h and F9h (1, 2 and 3).
constexpr std::array<int, 4> kColourReadings = {-1, 0xF0, 0xF1, 0xF9};

int ColourReadingIndexOf(uint8_t value) {
  return 1 + (value & status::kBlank) + ((value >> 3) & 1);
}
int ColourReadingIndex(const Video& v) {
  return v.statusPort == port::kColourStatus ? ColourReadingIndexOf(v.statusValue) : 0;
}

// Each of a kept wait's two loops ends within this many readings.
constexpr uint32_t kMostReadings = 63;

// A single wait: how long it takes and the status byte it last read.
struct KeptWait {
  uint32_t waitUs : 16;
  uint32_t lastReading : 8;
  uint32_t known : 1;  // 0: not worked out yet, or it cannot be kept
  uint32_t unused : 7;
};
static_assert(sizeof(KeptWait) == 4 && std::atomic<KeptWait>::is_always_lock_free);

// The wait from phase with that last reading, by the readings themselves (unknown when a loop
// runs past kMostReadings or the wait does not fit).
KeptWait ColourEdgeWait(uint64_t phase, int reading) {
  int last = kColourReadings[reading];
  uint64_t us = phase;
  uint32_t readsClear = 0, readsSet = 0;
  const bool clear = PollOwnStatus(last, us, status::kBlank, 0, kMostReadings, readsClear,
                                   ColourStatus, NextColourChange);
  const bool set = PollOwnStatus(last, us, status::kBlank, status::kBlank, kMostReadings, readsSet,
                                 ColourStatus, NextColourChange);
  if (!clear || !set || us - phase > 0xFFFF || last < 0) return KeptWait{};
  return KeptWait{static_cast<uint16_t>(us - phase), static_cast<uint8_t>(last), 1, 0};
}

std::atomic<KeptWait>& KeptColourEdgeWait(uint64_t phase, int reading) {
  static std::array<std::atomic<KeptWait>, 4 * kColourFrameUs> kept;
  return kept[static_cast<size_t>(static_cast<uint64_t>(reading) * kColourFrameUs + phase)];
}

// A wait not kept yet: worked out and kept. Out of line, so the guard's usual path, a look-up,
// keeps its registers.
[[gnu::noinline]] KeptWait FirstColourEdgeWait(uint64_t phase, int reading) {
  const KeptWait wait = ColourEdgeWait(phase, reading);
  KeptColourEdgeWait(phase, reading).store(wait, std::memory_order_relaxed);
  return wait;
}

// The kept waits from phase on, one after the other, while each can be kept; count is what
// remains undone.
void KeptColourEdges(Video& v, uint64_t& us, uint64_t phase, int reading, uint32_t& count) {
  for (; count > 0; --count) {
    KeptWait kept = KeptColourEdgeWait(phase, reading).load(std::memory_order_relaxed);
    if (!kept.known) kept = FirstColourEdgeWait(phase, reading);
    if (!kept.known) return;
    us += kept.waitUs;
    phase += kept.waitUs;
    while (phase >= kColourFrameUs) phase -= kColourFrameUs;
    v.statusPort = port::kColourStatus;
    v.statusValue = static_cast<uint8_t>(kept.lastReading);
    reading = ColourReadingIndexOf(v.statusValue);
  }
}

// A run of waits one after the other: where it starts, the reading before it, how many waits,
// and what it comes to. A run starting just after a retrace began, the usual one, falls on one
// of a few hundred places of the frame.
struct KeptRun {
  static constexpr unsigned kPhaseBits = 15, kCountBits = 16, kTimeBits = 29;
  uint64_t phaseUs : kPhaseBits;
  uint64_t readingBefore : 2;  // ColourReadingIndex before the run and after it
  uint64_t lastReading : 2;
  uint64_t count : kCountBits;  // 0: no run kept here
  uint64_t timeUs : kTimeBits;
  static constexpr uint64_t Most(unsigned bits) { return (uint64_t{1} << bits) - 1; }
  // The fields in range: the callers keep runs no longer than the fields hold.
  static KeptRun Of(uint64_t phase, int before, int last, uint32_t count, uint64_t timeUs) {
    return KeptRun{phase & Most(kPhaseBits), static_cast<uint64_t>(before) & 3,
                   static_cast<uint64_t>(last) & 3, count & Most(kCountBits),
                   timeUs & Most(kTimeBits)};
  }
  bool Is(uint64_t phase, int reading, uint32_t waits) const {
    return count == waits && phaseUs == phase && readingBefore == static_cast<uint64_t>(reading);
  }
};
static_assert(sizeof(KeptRun) == 8 && std::atomic<KeptRun>::is_always_lock_free);
static_assert(kColourFrameUs <= KeptRun::Most(KeptRun::kPhaseBits));
constexpr uint32_t kLongestKeptRun = KeptRun::Most(KeptRun::kCountBits);
constexpr uint64_t kLongestKeptRunUs = KeptRun::Most(KeptRun::kTimeBits);
constexpr unsigned kEdgeRunSlotBits = 12;

std::atomic<KeptRun>& KeptEdgeRun(uint64_t phase, int reading, uint32_t count) {
  static std::array<std::atomic<KeptRun>, size_t{1} << kEdgeRunSlotBits> kept;
  const uint64_t key =
      (uint64_t{count} * 4 + static_cast<uint64_t>(reading)) * kColourFrameUs + phase;
  return kept[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kEdgeRunSlotBits))];
}

// A run whose first wait's end is kept too, for the accesses made at that moment (a run of
// guarded accesses made as one): where it starts, the readings before it, after its first wait
// and at its end, how many waits, and the times to the first wait's end and to the run's.
struct KeptSplitRun {
  static constexpr unsigned kCountBits = 8, kFirstBits = 15, kTimeBits = 20;
  uint64_t phaseUs : 15;
  uint64_t readingBefore : 2;
  uint64_t readingAfterFirst : 2;
  uint64_t lastReading : 2;
  uint64_t count : kCountBits;  // 0: none kept here
  uint64_t firstUs : kFirstBits;
  uint64_t timeUs : kTimeBits;
  static constexpr uint64_t Most(unsigned bits) { return (uint64_t{1} << bits) - 1; }
  static KeptSplitRun Of(uint64_t phase, int before, int afterFirst, int last, uint32_t count,
                         uint64_t firstUs, uint64_t timeUs) {
    return KeptSplitRun{phase & 0x7FFF,
                        static_cast<uint64_t>(before) & 3,
                        static_cast<uint64_t>(afterFirst) & 3,
                        static_cast<uint64_t>(last) & 3,
                        count & Most(kCountBits),
                        firstUs & Most(kFirstBits),
                        timeUs & Most(kTimeBits)};
  }
  bool Is(uint64_t phase, int reading, uint32_t waits) const {
    return count == waits && phaseUs == phase && readingBefore == static_cast<uint64_t>(reading);
  }
};
static_assert(sizeof(KeptSplitRun) == 8 && std::atomic<KeptSplitRun>::is_always_lock_free);

std::atomic<KeptSplitRun>& KeptSplit(uint64_t phase, int reading, uint32_t count) {
  static std::array<std::atomic<KeptSplitRun>, size_t{1} << kEdgeRunSlotBits> kept;
  const uint64_t key =
      (uint64_t{count} * 4 + static_cast<uint64_t>(reading)) * kColourFrameUs + phase;
  return kept[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kEdgeRunSlotBits))];
}

}  // namespace

void SetRetraceMemo(bool on) {
  memoOn.store(on, std::memory_order_relaxed);
}

bool RetraceMemoOn() {
  return memoOn.load(std::memory_order_relaxed);
}

// Each wait is a look-up of the frame position and the last reading where it starts, and a run
// of them is one look-up once it has been seen.
bool ColourStatusEdge(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count) {
  auto& d = m.devices();
  auto& v = d.video;
  // The kept waits hold loops of at most kMostReadings readings each.
  if (bit != status::kBlank || limit < kMostReadings || !RetraceMemoOn())
    return PollForEdges(m, port, bit, limit, count);
  uint64_t& us = d.clock.us;
  const uint64_t phase = us % kColourFrameUs;
  const int reading = ColourReadingIndex(v);
  const bool keep = count > 1 && count <= kLongestKeptRun;
  if (keep) {
    const KeptRun run = KeptEdgeRun(phase, reading, count).load(std::memory_order_relaxed);
    if (run.Is(phase, reading, count)) {
      us += run.timeUs;
      v.statusPort = port;
      v.statusValue = static_cast<uint8_t>(kColourReadings[run.lastReading]);
      return true;
    }
  }
  const uint64_t startUs = us;
  uint32_t left = count;
  KeptColourEdges(v, us, phase, reading, left);
  if (left > 0) return PollForEdges(m, port, bit, limit, left);
  if (keep && us - startUs <= kLongestKeptRunUs) {
    const KeptRun run =
        KeptRun::Of(phase, reading, ColourReadingIndexOf(v.statusValue), count, us - startUs);
    KeptEdgeRun(phase, reading, count).store(run, std::memory_order_relaxed);
  }
  return true;
}

bool ColourStatusEdgeAround(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count,
                            void (*between)(void* context), void* context) {
  auto& d = m.devices();
  auto& v = d.video;
  if (bit != status::kBlank || limit < kMostReadings || !RetraceMemoOn() || count < 2 ||
      count > KeptSplitRun::Most(KeptSplitRun::kCountBits)) {
    return PlainEdgesAround(m, port, bit, limit, count, between, context);
  }
  uint64_t& us = d.clock.us;
  const uint64_t startUs = us;
  const uint64_t phase = us % kColourFrameUs;
  const int reading = ColourReadingIndex(v);
  std::atomic<KeptSplitRun>& slot = KeptSplit(phase, reading, count);
  const KeptSplitRun kept = slot.load(std::memory_order_relaxed);
  if (kept.Is(phase, reading, count)) {
    us = startUs + kept.firstUs;
    v.statusPort = port;
    v.statusValue = static_cast<uint8_t>(kColourReadings[kept.readingAfterFirst]);
    between(context);
    if (us != startUs + kept.firstUs) return m.WaitForPortEdges(port, bit, limit, count - 1);
    us = startUs + kept.timeUs;
    v.statusPort = port;
    v.statusValue = static_cast<uint8_t>(kColourReadings[kept.lastReading]);
    return true;
  }
  // Not kept yet: the waits as they come, kept when between took no time.
  const bool first = m.WaitForPortEdges(port, bit, limit, 1);
  const uint64_t firstUs = us - startUs;
  const int afterFirst = ColourReadingIndex(v);
  between(context);
  const bool still = us == startUs + firstUs && ColourReadingIndex(v) == afterFirst;
  const bool rest = m.WaitForPortEdges(port, bit, limit, count - 1);
  const int last = ColourReadingIndex(v);
  if (first && rest && still && afterFirst != 0 && last != 0 &&
      firstUs <= KeptSplitRun::Most(KeptSplitRun::kFirstBits) &&
      us - startUs <= KeptSplitRun::Most(KeptSplitRun::kTimeBits)) {
    slot.store(KeptSplitRun::Of(phase, reading, afterFirst, last, count, firstUs, us - startUs),
               std::memory_order_relaxed);
  }
  return first && rest;
}

}  // namespace pc
