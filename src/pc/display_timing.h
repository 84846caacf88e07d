#pragma once
// The status ports' bytes as functions of the emulated clock, and a polling loop's readings of
// them, for the video ports (video.cc) and the retrace memo (retrace_memo.cc). Only the files of
// src/pc/ include this header.

#include <cstdint>

#include "pc/adapters.h"
#include "pc/devices.h"

namespace pc {

// Display timing from the emulated clock (pc/adapters.h).
inline constexpr uint64_t kColourLineUs = kColourTiming.lineUs,
                          kColourBlankAtUs = kColourTiming.blankAtUs;
inline constexpr uint64_t kColourShownLines = kColourTiming.shownLines;
inline constexpr uint64_t kColourRetraceFirst = kColourTiming.retraceFirst;
inline constexpr uint64_t kColourRetraceEnd = kColourTiming.retraceEnd;
inline constexpr uint64_t kColourFrameUs = kColourTiming.frameUs();

inline uint8_t ColourStatus(uint64_t now) {
  uint64_t pos = now % kColourFrameUs;
  uint64_t line = pos / kColourLineUs, inLine = pos % kColourLineUs;
  bool blank = line >= kColourShownLines || inLine >= kColourBlankAtUs;
  bool vretrace = line >= kColourRetraceFirst && line < kColourRetraceEnd;
  return static_cast<uint8_t>(0xF0 | (blank ? status::kBlank : 0) |
                              (vretrace ? status::kVerticalRetrace : 0));
}

// Monochrome: a Hercules card shows its vertical sync in bit 7; the other monochrome cards hold
// bit 7 still.
inline constexpr uint64_t kMonoLineUs = kMonoTiming.lineUs, kMonoBlankAtUs = kMonoTiming.blankAtUs;
inline constexpr uint64_t kHerculesFrameUs = kMonoTiming.syncFrameUs;
inline constexpr uint64_t kHerculesSyncAtUs = kMonoTiming.syncAtUs;

inline uint8_t MonoStatus(uint64_t now, bool hercules) {
  bool hblank = now % kMonoLineUs >= kMonoBlankAtUs;
  uint8_t value = 0x70 | (hblank ? status::kBlank : status::kMonoVideo);
  bool bit7 = hercules ? (now % kHerculesFrameUs) < kHerculesSyncAtUs : true;
  return static_cast<uint8_t>(value | (bit7 ? status::kHerculesSync : 0));
}

// The first moment after now at which the colour status changes: the blanking edges of the
// shown lines, then the start and end of the vertical retrace and the frame's end.
inline uint64_t NextColourChange(uint64_t now) {
  const uint64_t pos = now % kColourFrameUs, frame = now - pos;
  const uint64_t line = pos / kColourLineUs, inLine = pos % kColourLineUs;
  if (line < kColourShownLines && inLine < kColourBlankAtUs) return now - inLine + kColourBlankAtUs;
  if (line + 1 < kColourShownLines) return now - inLine + kColourLineUs;
  if (line < kColourRetraceFirst) return frame + kColourRetraceFirst * kColourLineUs;
  if (line < kColourRetraceEnd) return frame + kColourRetraceEnd * kColourLineUs;
  return frame + kColourFrameUs;
}

// Monochrome: bit 0 changes at every blanking edge, so the next edge is the next change.
inline uint64_t NextMonoChange(uint64_t now) {
  const uint64_t inLine = now % kMonoLineUs;
  return now - inLine + (inLine < kMonoBlankAtUs ? kMonoBlankAtUs : kMonoLineUs);
}

// The longest a repeated status reading waits for the next change; a port that never changes
// costs only its bus cycle.
inline constexpr uint64_t kLongestStatusWaitUs = 2000;

// The readings of a polling loop on a card's own status port, each after its bus cycle, with
// the card's status and next change inlined (status(now), next(now)). last is the last reading
// (-1: none of this port) before and after; reads counts the readings made.
template <typename Status, typename Next>
bool PollOwnStatus(int& last, uint64_t& us, uint8_t mask, uint8_t want, uint32_t limit,
                   uint32_t& reads, Status status, Next next) {
  bool found = false;
  for (reads = 0; reads < limit && !found; ++reads) {
    us += 1;  // the bus cycle
    const uint8_t value = status(us);
    if (value == last) {
      const uint64_t change = next(us);
      if (change > us && change - us <= kLongestStatusWaitUs) us = change;
    }
    last = value;
    found = (value & mask) == want;
  }
  return found;
}

}  // namespace pc
