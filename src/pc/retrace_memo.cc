// The retrace guard's waits on a colour card in closed form (pc/retrace_memo.h): a wait's two
// loops of readings worked out a region of the frame at a time, and a run of waits down the shown
// lines one sum, with the same emulated time and last reading as the port's readings.

#include "pc/retrace_memo.h"

#include <atomic>

#include "pc/devices.h"
#include "pc/display_timing.h"

namespace pc {
namespace {

std::atomic<bool> memoOn{true};

// A limit below this leaves the waits to the readings (a loop here reads at most seven times).
constexpr uint32_t kMostReadings = 63;

constexpr int kShownReading = 0xF0;
constexpr int kBlankReading = kShownReading | status::kBlank;
constexpr int kRetraceReading = kBlankReading | status::kVerticalRetrace;
// Where a wait ends: a reading just after a shown line's blanking began (the loop's repeated
// shown reading waits for the blanking at kColourBlankAtUs, the next one reads it), or at the
// blanking itself when the shown reading that ended the first loop was the line's last.
constexpr uint64_t kWaitEndUs = kColourBlankAtUs + 1;

// Where a wait ended: the frame's start, the shown line and the moment.
struct WaitEnd {
  uint64_t frame, line, us;
};

// Where one wait from us ends, with the last reading last (-1: none of this port): the readings
// of the two loops worked out a region of the frame at a time (a reading equal to the one before
// it waits for the next change). Its last reading is kBlankReading.
[[gnu::always_inline]] inline WaitEnd ColourWaitEnd(uint64_t us, int last) {
  for (;;) {
    const uint64_t at = us + 1;
    const uint64_t pos = at % kColourFrameUs, frame = at - pos;
    const uint64_t line = pos / kColourLineUs, inLine = pos - line * kColourLineUs;
    const bool shownLine = line < kColourShownLines;
    if (shownLine && inLine < kColourBlankAtUs) {
      // Shown: the first loop ends here (a repeated reading waits for the blanking first).
      const bool lastShown = last != kShownReading && inLine + 1 == kColourBlankAtUs;
      return {frame, line,
              frame + line * kColourLineUs + (lastShown ? kColourBlankAtUs : kWaitEndUs)};
    }
    const bool retrace = line >= kColourRetraceFirst && line < kColourRetraceEnd;
    const int value = retrace ? kRetraceReading : kBlankReading;
    if (value != last) {
      us = at;
      last = value;
      continue;
    }
    // A repeated blank reading waits for the next line's start, or past the vertical retrace to
    // the next frame's.
    if (line + 1 < kColourShownLines)
      return {frame, line + 1, frame + (line + 1) * kColourLineUs + kWaitEndUs};
    return {frame + kColourFrameUs, 0, frame + kColourFrameUs + kWaitEndUs};
  }
}

// The end of more waits after one that ended at end: each ends at the same point of the next
// shown line, the first shown line of the next frame after the last one.
uint64_t ColourWaitsAfter(const WaitEnd& end, uint32_t more) {
  if (more == 0) return end.us;
  uint64_t lines = end.line + more, frame = end.frame;
  if (lines >= kColourShownLines) {  // into a later frame (a guarded run is shorter than one)
    frame += lines / kColourShownLines * kColourFrameUs;
    lines %= kColourShownLines;
  }
  return frame + lines * kColourLineUs + kWaitEndUs;
}

int LastReading(const Video& v, uint16_t port) {
  return v.statusPort == port ? v.statusValue : -1;
}

void SetClockAndReading(Machine& m, uint16_t port, uint64_t us) {
  auto& d = m.devices();
  d.clock.us = us;
  d.video.statusPort = port;
  d.video.statusValue = kBlankReading;
}

}  // namespace

void SetRetraceMemo(bool on) {
  memoOn.store(on, std::memory_order_relaxed);
}

bool RetraceMemoOn() {
  return memoOn.load(std::memory_order_relaxed);
}

bool ColourStatusEdge(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count) {
  auto& d = m.devices();
  if (bit != status::kBlank || limit < kMostReadings || !RetraceMemoOn())
    return PollForEdges(m, port, bit, limit, count);
  if (count == 0) return true;
  const WaitEnd end = ColourWaitEnd(d.clock.us, LastReading(d.video, port));
  SetClockAndReading(m, port, ColourWaitsAfter(end, count - 1));
  return true;
}

// The first wait, the accesses at its end, then the others: from the first one's end when the
// accesses took no time, or else from wherever they left the clock.
bool ColourStatusEdgeAround(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count,
                            void (*between)(void* context), void* context) {
  auto& d = m.devices();
  if (bit != status::kBlank || limit < kMostReadings || !RetraceMemoOn() || count < 2)
    return PlainEdgesAround(m, port, bit, limit, count, between, context);
  const WaitEnd end = ColourWaitEnd(d.clock.us, LastReading(d.video, port));
  SetClockAndReading(m, port, end.us);
  between(context);
  if (d.clock.us == end.us && d.video.statusPort == port && d.video.statusValue == kBlankReading) {
    SetClockAndReading(m, port, ColourWaitsAfter(end, count - 1));
    return true;
  }
  return m.WaitForPortEdges(port, bit, limit, count - 1);
}

}  // namespace pc
