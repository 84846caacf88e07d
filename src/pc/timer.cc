// The 8253/8254 interval timer (ports 40h-43h) and port 61h. The counters run at 1 193 182 Hz
// from the emulated clock: channel 0 gives the BIOS its 18.2 Hz tick (the tick count itself is
// derived from the clock directly), channel 2 is gated by port 61h bit 0 and drives the speaker
// together with bit 1. Counts are read directly or through the latch command, in the access
// mode the control word set (low byte, high byte, or low then high). Modes 0 (count down once,
// then on through FFFFh), 2 (rate generator) and 3 (square wave) are modelled; BCD counting,
// channel 1 (memory refresh) and the read-back status byte are left out. Port 61h bit 4 toggles
// with the refresh cycle every 15 us and bit 5 shows channel 2's output.

#include <algorithm>

#include "pc/devices.h"

namespace pc {

namespace {

uint64_t TimerClock(Machine& m) {
  return MulDiv(m.devices().clock.Now(), kTimerInputHz, 1000000);
}

bool GateHigh(Machine& m, int channel) {
  return channel != 2 || (m.devices().timer.port61 & 0x01);
}

uint64_t Elapsed(Machine& m, int channel) {
  const TimerChannel& ch = m.devices().timer.channel[channel];
  if (!ch.counting) return 0;
  uint64_t running = GateHigh(m, channel) ? TimerClock(m) - ch.startClock : 0;
  return ch.heldClocks + running;
}

uint32_t Divisor(const TimerChannel& ch) {
  return ch.reload ? ch.reload : 65536;
}

uint16_t CountNow(Machine& m, int channel) {
  const TimerChannel& ch = m.devices().timer.channel[channel];
  if (!ch.counting) return ch.reload;
  uint64_t e = Elapsed(m, channel);
  uint32_t n = Divisor(ch);
  switch (ch.mode) {
    case 2: return static_cast<uint16_t>(n - e % n);
    case 3: return static_cast<uint16_t>(n - (2 * e) % n);
    default: return static_cast<uint16_t>((n - e) & 0xFFFF);  // mode 0 runs on past 0
  }
}

bool OutputHigh(Machine& m, int channel) {
  const TimerChannel& ch = m.devices().timer.channel[channel];
  if (!ch.counting) return ch.mode != 0;
  uint64_t e = Elapsed(m, channel);
  uint32_t n = Divisor(ch);
  switch (ch.mode) {
    case 2: return e % n != n - 1;
    case 3: return e % n < (n + 1) / 2;
    default: return e >= n;
  }
}

void Load(Machine& m, int channel) {
  TimerChannel& ch = m.devices().timer.channel[channel];
  ch.counting = true;
  ch.heldClocks = 0;
  ch.startClock = TimerClock(m);
}

// The speaker sounds while both bits of port 61h are set and channel 2 makes a square wave.
void UpdateSpeaker(Machine& m) {
  auto& d = m.devices();
  const TimerChannel& ch = d.timer.channel[2];
  bool on = (d.timer.port61 & 0x03) == 0x03 && ch.counting && ch.mode == 3;
  uint32_t hz = on ? kTimerInputHz / Divisor(ch) : 0;
  auto& sp = d.speaker;
  if (sp.portTone && sp.portTone->frequencyHz == hz) return;
  uint64_t now = d.clock.Now();
  if (sp.portTone) {
    if (sp.portToneEntry < sp.log.size())
      sp.log[sp.portToneEntry].durationUs = now - sp.portTone->startUs;
    sp.portTone.reset();
    if (!on && d.host && d.host->hearsTones()) d.host->PlayTone(Tone{0, 0, now, 0});
  }
  if (!on) return;
  Tone t{hz, 0, now, kNever};
  sp.portTone = t;
  sp.Record(t);
  sp.portToneEntry = sp.log.size() - 1;
  if (d.host && d.host->hearsTones()) d.host->PlayTone(t);
}

}  // namespace

void Timer::Reset() {
  *this = Timer{};
  for (auto& ch : channel) {
    ch.mode = 3;
    ch.access = AccessMode::LowHigh;
  }
  channel[0].counting = true;  // the BIOS's 65536 divisor: 18.2 Hz
}

namespace {

uint8_t TimerPortRead(Machine& m, uint16_t port) {
  auto& t = m.devices().timer;
  if (port == port::kSystemControl) {
    uint64_t now = m.devices().clock.Now();
    bool refresh = MulDiv(now, 1000, 15085) & 1;
    return static_cast<uint8_t>((t.port61 & 0x0F) | (refresh ? 0x10 : 0) |
                                (OutputHigh(m, 2) ? 0x20 : 0));
  }
  if (port == port::kTimerControl) return 0xFF;  // the control register cannot be read
  const int c = port - port::kTimerCounter0;
  TimerChannel& ch = t.channel[c];
  uint16_t value = ch.latched ? ch.latch : CountNow(m, c);
  uint8_t byte;
  switch (ch.access) {
    case AccessMode::Low:
      byte = LowByte(value);
      ch.latched = false;
      break;
    case AccessMode::High:
      byte = HighByte(value);
      ch.latched = false;
      break;
    default:
      byte = ch.readHigh ? HighByte(value) : LowByte(value);
      if (ch.readHigh) ch.latched = false;
      ch.readHigh = !ch.readHigh;
      break;
  }
  return byte;
}

void TimerPortWrite(Machine& m, uint16_t port, uint8_t value) {
  auto& t = m.devices().timer;
  if (port == port::kSystemControl) {
    bool gateWas = t.port61 & 0x01, gateIs = value & 0x01;
    TimerChannel& ch = t.channel[2];
    if (gateWas && !gateIs && ch.counting) {  // mode 0 holds its count; 2 and 3 restart
      ch.heldClocks = ch.mode == 0 ? Elapsed(m, 2) : 0;
    }
    t.port61 = value;
    if (!gateWas && gateIs) ch.startClock = TimerClock(m);
    UpdateSpeaker(m);
    return;
  }
  if (port == port::kTimerControl) {
    int c = value >> 6;
    if (c == 3) return;  // read-back: not modelled
    TimerChannel& ch = t.channel[c];
    const auto access = static_cast<AccessMode>((value >> 4) & 3);
    if (access == AccessMode::Latch) {  // latch the count; it holds until read out
      if (!ch.latched) {
        ch.latch = CountNow(m, c);
        ch.latched = true;
        ch.readHigh = false;
      }
      return;
    }
    ch.access = access;
    uint8_t mode = (value >> 1) & 7;
    ch.mode = mode >= 6 ? mode - 4 : mode;
    ch.counting = false;  // until the new count is written
    ch.writeHigh = ch.readHigh = ch.latched = false;
    if (c == 2) UpdateSpeaker(m);
    return;
  }
  int c = port - port::kTimerCounter0;
  TimerChannel& ch = t.channel[c];
  switch (ch.access) {
    case AccessMode::Low:
      ch.reload = static_cast<uint16_t>((ch.reload & 0xFF00) | value);
      Load(m, c);
      break;
    case AccessMode::High:
      ch.reload = static_cast<uint16_t>((ch.reload & 0x00FF) | (value << 8));
      Load(m, c);
      break;
    default:
      if (!ch.writeHigh) {
        ch.reload = static_cast<uint16_t>((ch.reload & 0xFF00) | value);
        ch.writeHigh = true;
      } else {
        ch.reload = static_cast<uint16_t>((ch.reload & 0x00FF) | (value << 8));
        ch.writeHigh = false;
        Load(m, c);
      }
  }
  if (c == 2) UpdateSpeaker(m);
}

// The clocks from a count down to the nearest count below it whose bits under mask are want
// (counting down through FFFFh after 0), or 0 when no count has them.
uint32_t ClocksToMatch(uint16_t count, uint16_t mask, uint16_t want) {
  if ((want & ~mask) != 0) return 0;
  const uint16_t free = static_cast<uint16_t>(~mask);
  // The largest count at most `below` with those bits: the free bits set from the top while the
  // value stays within it.
  const auto largestUpTo = [&](uint32_t below) -> int32_t {
    if (want > below) return -1;
    uint32_t v = want;
    for (int bit = 15; bit >= 0; --bit) {
      const uint32_t b = 1u << bit;
      if ((free & b) != 0 && (v | b) <= below) v |= b;
    }
    return static_cast<int32_t>(v);
  };
  const uint32_t below = (count + 0xFFFFu) & 0xFFFF;  // the next count
  const int32_t v = largestUpTo(below);
  if (v >= 0) return 1 + below - static_cast<uint32_t>(v);
  return 1 + below + 0x10000 - static_cast<uint32_t>(largestUpTo(0xFFFF));
}

// The polls of a channel counting down in mode 0 with its gate high, each an OUT and two INs
// that latch the count at their first microsecond: the count falls by one every timer clock, so
// the polls that cannot see a count with those bits are skipped whole, and only those that
// might are read. The same polls, time and last latched count as the loop, in a few steps.
uint32_t CountdownPolls(Machine& m, TimerChannel& ch, uint16_t mask, uint16_t want, uint32_t limit,
                        uint64_t untilUs, bool& found) {
  uint64_t& us = m.devices().clock.us;
  const uint64_t first = us;
  // Poll k latches at first + 3k + 1; it runs while k < limit and first + 3k < untilUs.
  const uint64_t allowed =
      untilUs <= first ? 0 : std::min<uint64_t>(limit, (untilUs - first + 2) / 3);
  const auto latchUs = [first](uint64_t k) { return first + 3 * k + 1; };
  const auto countAt = [&](uint64_t at) {
    const uint64_t elapsed = ch.heldClocks + MulDiv(at, kTimerInputHz, 1000000) - ch.startClock;
    return static_cast<uint16_t>((Divisor(ch) - elapsed) & 0xFFFF);
  };
  uint64_t k = 0;
  while (k < allowed) {
    const uint16_t count = countAt(latchUs(k));
    if ((count & mask) == want) {
      found = true;
      ++k;
      break;
    }
    const uint32_t clocks = ClocksToMatch(count, mask, want);
    if (clocks == 0) {
      k = allowed;
      break;
    }
    // The first microsecond at which the timer clock has gone that far, and the first poll
    // that latches at it or after.
    const uint64_t clock = MulDiv(latchUs(k), kTimerInputHz, 1000000) + clocks;
    const uint64_t at = clock / kTimerInputHz * 1000000 +
                        (clock % kTimerInputHz * 1000000 + kTimerInputHz - 1) / kTimerInputHz;
    const uint64_t next = at > first + 1 ? (at - first - 1 + 2) / 3 : 0;
    k = std::min(allowed, std::max(k + 1, next));
  }
  if (k > 0) ch.latch = countAt(latchUs(k - 1));
  us = first + 3 * k;
  return static_cast<uint32_t>(k);
}

}  // namespace

bool TimerCountPoll(Machine& m, uint8_t latchCommand, uint16_t mask, uint16_t want, uint32_t limit,
                    uint64_t untilUs, bool& found) {
  const int c = latchCommand >> 6;
  if (c == 3 || static_cast<AccessMode>((latchCommand >> 4) & 3) != AccessMode::Latch) return false;
  auto& d = m.devices();
  TimerChannel& ch = d.timer.channel[c];
  if (ch.access != AccessMode::LowHigh || ch.latched || ch.readHigh) return false;
  uint64_t& us = d.clock.us;
  uint32_t polls = 0;
  found = false;
  if (ch.counting && ch.mode == 0 && GateHigh(m, c)) {
    polls = CountdownPolls(m, ch, mask, want, limit, untilUs, found);
  } else {
    for (; polls < limit && us < untilUs && !found; ++polls) {
      us += 1;  // the OUT's bus cycle, then the latch
      ch.latch = CountNow(m, c);
      us += 2;  // the two INs read it out, and the latch is free again
      found = (ch.latch & mask) == want;
    }
  }
  d.activity += polls;  // as every OUT would have counted
  SyncTicks(m);
  return true;
}

void InstallTimer(Machine& m) {
  RegisterPorts(m, port::kTimerCounter0, port::kTimerControl, TimerPortRead, TimerPortWrite);
  RegisterPorts(m, port::kSystemControl, port::kSystemControl, TimerPortRead, TimerPortWrite);
}

}  // namespace pc
