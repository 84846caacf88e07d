#pragma once
// Small helpers for the emulated PC's tests: a cell check, a host that records its idle points
// and tones and can feed keys, and interrupt calls in one line.

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"
#include "support/screen.h"

namespace pc::testing {

using doralu::testing::expectCell;
// The screen as it stands now.
inline TextScreen Shot(const Machine& m) {
  return doralu::testing::Snapshot(m);
}

// Polls `done` until it holds, at most `limit` times, so a clock that stops cannot hang a test;
// returns whether it held.
template <class Done>
bool PollUntil(Done done, int limit = 1'000'000) {
  for (int polls = 0; polls < limit; ++polls) {
    if (done()) return true;
  }
  return false;
}

inline Regs Call(Machine& m, uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                 uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.Interrupt(vector, r);
  return r;
}

// A DOS call with DS:DX at a copy of text, put at the buffer at.
inline Regs CallWithName(Machine& m, uint16_t ax, const std::string& text, FarPtr at,
                         uint16_t cx = 0) {
  for (size_t i = 0; i <= text.size(); ++i)
    m.Poke(at.segment, static_cast<uint16_t>(at.offset + i),
           i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  Regs r;
  r.ax = ax;
  r.cx = cx;
  r.ds = at.segment;
  r.dx = at.offset;
  m.Interrupt(0x21, r);
  return r;
}

// Records every idle request; on a blocking read delivers the next scripted key; otherwise
// jumps the simulated clock as a headless host does.
class RecordingHost : public Host {
 public:
  std::vector<IdleRequest> idles;
  std::vector<Tone> played;
  std::deque<uint16_t> keysForBlockingReads;
  std::function<void(Machine&, const IdleRequest&)> onIdle;

  void Idle(Machine& m, const IdleRequest& request) override {
    idles.push_back(request);
    if (onIdle) onIdle(m, request);
    if (request.keyRead == KeyRead::Blocking) {
      if (keysForBlockingReads.empty()) throw PowerOff{2};
      m.PressKey(keysForBlockingReads.front());
      keysForBlockingReads.pop_front();
      return;
    }
    if (request.wakeAtUs != kNever) m.AdvanceTo(request.wakeAtUs);
  }
  void PlayTone(const Tone& tone) override { played.push_back(tone); }
};

}  // namespace pc::testing
