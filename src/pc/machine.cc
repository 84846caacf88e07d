// The machine wires its devices: memory with the BIOS data area kept current from the clock,
// the vector table dispatch to the services and the program's own handlers, the port map, the
// clock with its idle points, and the host side (screen snapshot, keys, mouse, tones).

#include "pc/machine.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "pc/console.h"
#include "pc/devices.h"

namespace pc {

// --- Clock ---------------------------------------------------------------------------------

void Clock::Reset(ClockMode m, HostClock& hostClock) {
  mode = m;
  us = 0;
  paced = false;
  host = &hostClock;
  live = LiveClock(hostClock);
  steps = 0;
  inHost = false;
  pauseNoted = false;
  pausesNoted = 0;
  continuesNoted = LiveClock::continues();
}

void Clock::StartPacing() {
  if (paced) return;
  paced = true;
  live.StartAt(us);
}

uint64_t Clock::HostElapsedUs() {
  return live.ElapsedUs();
}

// Live: emulated time may trail the host's by up to this much, so the few microseconds a sleep
// overshoots are not taken from the program's computing time; beyond it, it catches up.
constexpr uint64_t kLiveLagUs = 5000;

uint64_t Clock::LiveNow() {
  if (frozen) return us;
  if (!inHost) ++steps;
  if (replay != nullptr) {
    ReplayJumps();
    return us;
  }
  uint64_t elapsed = HostElapsedUs();
  if (elapsed > us + kLiveLagUs) {
    const uint64_t before = us;
    us = elapsed - kLiveLagUs;
    if (recorder != nullptr) {
      recorder->Input(
          InputEvent{InputKind::Jump, steps, before, us, inHost ? 1u : 0u, 0, 0, {}, {}});
    }
  }
  return us;
}

// The recorded jumps at this reading; those within the host's idle are the replay host's.
void Clock::ReplayJumps() {
  if (inHost) return;
  while (const InputEvent* e = replay->Peek()) {
    if (e->kind != InputKind::Jump || e->b != 0 || e->step != steps) break;
    us = std::max(us, e->a);
    replay->Take();
  }
}

void Clock::LiveCharge(uint64_t spentUs) {
  LiveNow();
  us += spentUs;
  if (replay != nullptr) return;  // a replay never waits for the host
  // A period PC would still be computing: let the host catch up before going on.
  uint64_t elapsed = HostElapsedUs();
  if (us > elapsed + 2000) live.SleepUs(us - elapsed);
}

void Clock::ChargeUntil(uint64_t endUs) {
  const uint64_t now = Now();
  Charge(endUs > now ? endUs - now : 0);
}

void Clock::WaitUntil(uint64_t wakeAtUs) {
  if (mode == ClockMode::Simulated) {
    us = std::max(us, wakeAtUs);
    return;
  }
  uint64_t now = Now();
  if (wakeAtUs > now) live.SleepUs(wakeAtUs - now);
  us = std::max(us, wakeAtUs);  // the wait is over for the program even if the host lags
}

void Clock::AdvanceTo(uint64_t wakeAtUs) {
  if (mode == ClockMode::Simulated || replay != nullptr) us = std::max(us, wakeAtUs);
}

uint64_t TickIndexAt(uint64_t us) {
  return MulDiv(us, kTimerInputHz, 65536000000ULL);
}

uint64_t TickStartUs(uint64_t tickIndex) {
  // Rounded up: the first microsecond at which the tick has come.
  return tickIndex / kTimerInputHz * 65536000000ULL +
         (tickIndex % kTimerInputHz * 65536000000ULL + kTimerInputHz - 1) / kTimerInputHz;
}

void SyncTicksNow(Machine& m, uint64_t now) {
  auto& d = m.devices();
  uint64_t t = TickIndexAt(now);
  d.nextTickAtUs = TickStartUs(t + 1);
  if (t == d.syncedTick) return;
  uint64_t count = d.mem.GetDword(bda::kTickCount) + (t - d.syncedTick);
  d.syncedTick = t;
  // The BIOS restarts the count at midnight and notes it in the midnight flag.
  if (count >= kTicksPerDay) {
    count %= kTicksPerDay;
    d.mem.Set(bda::kMidnight, 1);
  }
  d.mem.SetDword(bda::kTickCount, static_cast<uint32_t>(count));
}

uint32_t CurrentTicks(Machine& m) {
  SyncTicks(m);
  return m.devices().mem.GetDword(bda::kTickCount);
}

uint64_t NextTickUs(Machine& m) {
  auto& d = m.devices();
  return TickStartUs(TickIndexAt(d.clock.Now()) + 1);
}

// --- Vectors and services ------------------------------------------------------------------

void SetVector(Machine& m, uint8_t vector, FarPtr target) {
  auto& mem = m.devices().mem;
  mem.SetWord(vector * 4u, target.offset);
  mem.SetWord(vector * 4u + 2, target.segment);
}

FarPtr GetVector(Machine& m, uint8_t vector) {
  auto& mem = m.devices().mem;
  return FarPtr{mem.GetWord(vector * 4u + 2), mem.GetWord(vector * 4u)};
}

void RegisterService(Machine& m, FarPtr at, std::function<void(Regs&)> service) {
  m.devices().services.Set(at.linear(), std::move(service));
}

void RegisterPorts(Machine& m, uint16_t first, uint16_t last, PortRead read, PortWrite write,
                   PortFastPaths fast) {
  auto& ports = m.devices().ports;
  for (uint32_t p = first; p <= last && p < kPortCount; ++p)
    ports[p] = PortHandlers{read, write, fast};
}

// --- Machine -------------------------------------------------------------------------------

Machine::Machine(MachineConfig config) : devices_(std::make_unique<Devices>()) {
  auto& d = *devices_;
  d.config = config;
  d.clock.Reset(config.clock, config.hostClock ? *config.hostClock : SystemHostClock());
  if (config.clock == ClockMode::Live) {
    d.clock.recorder = config.recorder;
    d.clock.replay = config.replay;
  }
  d.video.adapter = config.adapter;
  d.video.egaMemoryKB = config.egaMemoryKB;
  d.timer.Reset();
  d.mouse.Reset();
  d.mouse.installed = config.mousePresent;
  d.dos.faults = config.faults;
  if (config.disk == nullptr) d.ownDisk = HostDirectoryDisk(config.directory);
  d.disk = config.disk != nullptr ? config.disk : d.ownDisk.get();

  InstallBios(*this);
  InstallVideo(*this);
  InstallTimer(*this);
  InstallKeyboard(*this);
  InstallDos(*this);
  InstallMouse(*this);

  // The time of day at power-on, as DOS sets the BIOS count from the real-time clock.
  // Rounded up, so the time of day read back from the count is the configured second.
  const uint32_t startSeconds = config.startSecondsSinceMidnight.value_or(
      config.clock == ClockMode::Live ? d.clock.host->LocalSecondsSinceMidnight() : 12 * 3600);
  uint64_t startTicks = (uint64_t{startSeconds} * kTicksPerDay + 86399) / 86400;
  d.mem.SetDword(bda::kTickCount, static_cast<uint32_t>(startTicks % kTicksPerDay));
  d.console = std::make_unique<Console>(*this);
}

Machine::~Machine() = default;

const MachineConfig& Machine::config() const {
  return devices_->config;
}

// The BIOS data area is kept current from the clock before the program writes into it. Out of
// line: the video memory writes beside it stay leaves.
[[gnu::noinline]] static void WriteDataArea(Machine& m, uint32_t linear, uint8_t value) {
  SyncTicks(m);
  m.devices().mem.Set(linear, value);
}

// A read of the BIOS data area, kept current from the clock. Out of line: the video memory
// reads beside it stay leaves.
[[gnu::noinline]] static uint8_t ReadDataArea(Machine& m, uint32_t linear) {
  auto& d = m.devices();
  SyncTicks(m);
  if (linear >= bda::kTickCount && linear < bda::kTickCount + 4) {
    // A poll of the tick count that sees no change gives what it saw and then waits for the
    // next tick, so the next poll sees the change (a wait of n ticks takes n ticks).
    NoteOtherWork(m);  // a read of the time: the program may act on any tick
    uint8_t value = d.mem.Get(linear);
    auto& seen = d.tickByteSeen[linear - bda::kTickCount];
    if (seen == d.syncedTick) {
      m.Idle({NextTickUs(m), KeyRead::None});
      SyncTicks(m);
    } else {
      seen = d.syncedTick;
    }
    return value;
  }
  return d.mem.Get(linear);
}

uint8_t Machine::ReadByte(uint32_t linear) {
  auto& d = *devices_;
  linear &= 0xFFFFF;
  if (linear >= 0xA0000 && linear < 0xC0000) {
    const uint32_t at = d.video.MapOrAbsent(linear);
    return at != Video::kAbsent ? d.mem.Get(at) : 0xFF;
  }
  if (linear >= 0x400 && linear < 0x500) return ReadDataArea(*this, linear);
  return d.mem.Get(linear);
}

uint16_t Machine::ReadWord(uint32_t linear) {
  linear &= 0xFFFFF;
  // A word of the BIOS data area outside the tick count (the services read the CRT port and the
  // equipment word at every call): kept current from the clock once for both bytes.
  if (linear >= 0x400 && linear + 1 < 0x500 &&
      (linear + 1 < bda::kTickCount || linear >= bda::kTickCount + 4)) {
    SyncTicks(*this);
    return devices_->mem.GetWord(linear);
  }
  uint8_t low = ReadByte(linear);
  return static_cast<uint16_t>(low | (ReadByte(linear + 1) << 8));
}

void Machine::WriteByte(uint32_t linear, uint8_t value) {
  auto& d = *devices_;
  linear &= 0xFFFFF;
  if (linear >= 0xA0000 && linear < 0xC0000) {
    const uint32_t at = d.video.MapOrAbsent(linear);
    if (at == Video::kAbsent) return;
    d.mem.Set(at, value);
    ++d.activity;
    VideoChanged(*this);
    return;
  }
  if (linear >= 0xC0000) return;  // adapter and system ROM
  if (linear >= 0x400 && linear < 0x500) {
    WriteDataArea(*this, linear, value);
    return;
  }
  d.mem.Set(linear, value);
}

void Machine::WriteWord(uint32_t linear, uint16_t value) {
  WriteByte(linear, LowByte(value));
  WriteByte(linear + 1, HighByte(value));
}

// Where a block of video memory lies in the card's memory when it lies there whole and in one
// piece (no absent part, no mirror inside it): the block's first byte there, or kAbsent. Inline
// where the block lies in the plain part of the card's memory, as the screen routines' do.
[[gnu::noinline]] static uint32_t MappedVideoBlockAt(const Video& v, uint32_t linear,
                                                     uint32_t size) {
  if (size == 0 || linear > 0xFFFFF || 0xFFFFF - linear < size - 1) return Video::kAbsent;
  const uint32_t first = v.MapOrAbsent(linear), last = v.MapOrAbsent(linear + size - 1);
  if (first == Video::kAbsent || last == Video::kAbsent || last - first != size - 1) {
    return Video::kAbsent;
  }
  return first;
}
static uint32_t VideoBlockAt(const Video& v, uint32_t linear, uint32_t size) {
  // linear in [plainFirst, plainEnd) and 1 <= size <= plainEnd - linear, in unsigned steps.
  if (linear - v.plainFirst < v.plainEnd - v.plainFirst && size - 1 < v.plainEnd - linear) {
    return linear;
  }
  return MappedVideoBlockAt(v, linear, size);
}

void Machine::ReadBlock(uint32_t linear, std::span<uint8_t> out) {
  auto& d = *devices_;
  const auto size = static_cast<uint32_t>(out.size());
  const uint32_t at = VideoBlockAt(d.video, linear & 0xFFFFF, size);
  if (at != Video::kAbsent) {
    std::memcpy(out.data(), d.mem.ram.get() + at, size);
    return;
  }
  for (uint32_t i = 0; i < size; ++i) out[i] = ReadByte(linear + i);
}

void Machine::WriteBlock(uint32_t linear, std::span<const uint8_t> bytes) {
  auto& d = *devices_;
  const auto size = static_cast<uint32_t>(bytes.size());
  const uint32_t at = VideoBlockAt(d.video, linear & 0xFFFFF, size);
  if (at != Video::kAbsent) {
    std::memcpy(d.mem.ram.get() + at, bytes.data(), size);
    ++d.activity;
    VideoChanged(*this);
    return;
  }
  for (uint32_t i = 0; i < size; ++i) WriteByte(linear + i, bytes[i]);
}

// Up to 16 bytes, overlapping or not: the first and the last part of them read, then written
// (each a fixed size, so no call is made for the few cells of a screen routine's row).
template <typename Part>
static void CopyEnds(uint8_t* out, const uint8_t* in, uint32_t bytes) {
  Part head, tail;
  std::memcpy(&head, in, sizeof head);
  std::memcpy(&tail, in + bytes - sizeof tail, sizeof tail);
  std::memcpy(out, &head, sizeof head);
  std::memcpy(out + bytes - sizeof tail, &tail, sizeof tail);
}

// rows rows of bytes bytes, stride apart, from in to out by copy(out, in, bytes): rows moving to
// higher addresses go from the last, so no row is read after it was written.
template <typename Copy>
static void CopyRows(uint8_t* out, const uint8_t* in, uint32_t bytes, uint32_t rows,
                     uint32_t stride, Copy copy) {
  if (out > in) {
    const size_t last = size_t{rows - 1} * stride;
    out += last;
    in += last;
    for (uint32_t row = 0; row < rows; ++row, out -= stride, in -= stride) copy(out, in, bytes);
    return;
  }
  for (uint32_t row = 0; row < rows; ++row, out += stride, in += stride) copy(out, in, bytes);
}

// The same with the copy of a row chosen once for the row's size: a few cells as the screen
// routines move them in fixed-size parts, a longer row that does not overlap where it goes by
// memcpy, one that does by memmove.
static void MoveRows(uint8_t* out, const uint8_t* in, uint32_t bytes, uint32_t rows,
                     uint32_t stride) {
  if (bytes >= 17) {
    const auto apart = static_cast<uint32_t>(out > in ? out - in : in - out);
    if (apart >= bytes) {
      CopyRows(out, in, bytes, rows, stride,
               [](uint8_t* o, const uint8_t* i, uint32_t n) { std::memcpy(o, i, n); });
    } else {
      CopyRows(out, in, bytes, rows, stride,
               [](uint8_t* o, const uint8_t* i, uint32_t n) { std::memmove(o, i, n); });
    }
  } else if (bytes >= 8) {
    CopyRows(out, in, bytes, rows, stride, CopyEnds<uint64_t>);
  } else if (bytes >= 4) {
    CopyRows(out, in, bytes, rows, stride, CopyEnds<uint32_t>);
  } else if (bytes >= 2) {
    CopyRows(out, in, bytes, rows, stride, CopyEnds<uint16_t>);
  } else {
    CopyRows(out, in, bytes, rows, stride,
             [](uint8_t* o, const uint8_t* i, uint32_t) { o[0] = i[0]; });
  }
}

// The bytes rows of `bytes` bytes, stride apart, span from their first byte (0: none).
static uint32_t RowsSpan(uint32_t bytes, uint32_t rows, uint32_t stride) {
  if (bytes == 0 || rows == 0) return 0;
  const uint64_t span = uint64_t{rows - 1} * stride + bytes;
  return span > 0x100000 ? 0x100000 : static_cast<uint32_t>(span);
}

void Machine::MoveBlock(uint32_t from, uint32_t to, uint32_t bytes, uint32_t rows,
                        uint32_t stride) {
  auto& d = *devices_;
  const uint32_t span = RowsSpan(bytes, rows, stride);
  if (span == 0) return;
  const uint32_t source = VideoBlockAt(d.video, from & 0xFFFFF, span);
  const uint32_t destination = VideoBlockAt(d.video, to & 0xFFFFF, span);
  if (source != Video::kAbsent && destination != Video::kAbsent && (rows == 1 || stride >= bytes)) {
    uint8_t* ram = d.mem.ram.get();
    MoveRows(ram + destination, ram + source, bytes, rows, stride);
    ++d.activity;
    VideoChanged(*this);
    return;
  }
  // Elsewhere: every row read first, then every row written.
  std::vector<uint8_t> held(size_t{rows} * bytes);
  const std::span<uint8_t> all(held);
  for (uint32_t row = 0; row < rows; ++row) {
    ReadBlock(from + row * stride, all.subspan(size_t{row} * bytes, bytes));
  }
  for (uint32_t row = 0; row < rows; ++row) {
    WriteBlock(to + row * stride, all.subspan(size_t{row} * bytes, bytes));
  }
}

void Machine::FillBlock(uint32_t linear, uint16_t word, uint32_t bytes, uint32_t rows,
                        uint32_t stride) {
  auto& d = *devices_;
  const uint32_t span = RowsSpan(bytes, rows, stride);
  if (span == 0) return;
  const uint32_t at = VideoBlockAt(d.video, linear & 0xFFFFF, span);
  if (at != Video::kAbsent && (rows == 1 || stride >= bytes)) {
    uint8_t* first = d.mem.ram.get() + at;
    if (bytes % 2 == 0 && bytes <= 16) {
      // A few whole cells, as the screen routines fill them: the pattern of four cells or fewer
      // at the row's start and at its end (an even number of bytes before it, so the two agree).
      uint64_t four = uint64_t{word} * 0x0001000100010001ULL;
      if constexpr (std::endian::native != std::endian::little) {
        uint8_t cells[8];
        for (size_t i = 0; i < sizeof cells; i += 2) {
          cells[i] = LowByte(word);
          cells[i + 1] = HighByte(word);
        }
        std::memcpy(&four, cells, sizeof four);
      }
      uint32_t two;
      std::memcpy(&two, &four, sizeof two);  // the first two cells on either byte order
      for (uint32_t row = 0; row < rows; ++row) {
        uint8_t* out = first + size_t{row} * stride;
        if (bytes >= 8) {
          std::memcpy(out, &four, sizeof four);
          std::memcpy(out + bytes - sizeof four, &four, sizeof four);
        } else if (bytes >= 4) {
          std::memcpy(out, &two, sizeof two);
          std::memcpy(out + bytes - sizeof two, &two, sizeof two);
        } else if (bytes == 2) {
          std::memcpy(out, &four, 2);
        }
      }
    } else {
      // One row of the pattern, then copies of it.
      for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        first[i] = LowByte(word);
        first[i + 1] = HighByte(word);
      }
      if (bytes & 1) first[bytes - 1] = LowByte(word);
      for (uint32_t row = 1; row < rows; ++row) std::memcpy(first + row * stride, first, bytes);
    }
    ++d.activity;
    VideoChanged(*this);
    return;
  }
  for (uint32_t row = 0; row < rows; ++row) {
    for (uint32_t i = 0; i < bytes; ++i) {
      WriteByte(linear + row * stride + i, (i & 1) ? HighByte(word) : LowByte(word));
    }
  }
}

void Machine::Interrupt(uint8_t vector, Regs& regs) {
  auto& d = *devices_;
  SyncTicks(*this);
  ++d.activity;
  FarPtr target = GetVector(*this, vector);
  if (target == FarPtr{}) return;  // nothing installed: the call goes nowhere harmful
  const ServiceTable::Service* found = d.services.Find(target.linear());
  if (found == nullptr) return;  // an address nobody answers acts as IRET
  auto service = *found;         // the service may replace itself in the table
  service(regs);
}

uint8_t Machine::In(uint16_t port) {
  auto& d = *devices_;
  ChargeComputing(*this, 1);  // an ISA bus cycle
  SyncTicks(*this);
  const PortRead read = port < kPortCount ? d.ports[port].read : nullptr;
  return read != nullptr ? read(*this, port) : 0xFF;  // nobody answers: an undriven bus
}

namespace {

// A polling loop on a live clock runs as on a simulated one from the present moment, fast paths
// and all, and the time its readings took is then charged as computing in one piece: the host
// sleeps once for the whole wait, rather than waking at every reading that runs ahead of it.
// (The loops' readings call no host: ports answer from the clock alone.)
template <typename Loop>
bool LiveInOneStep(Machine& m, Loop loop) {
  auto& clock = m.devices().clock;
  const uint64_t startUs = clock.Now();
  struct Simulated {
    Clock& clock;
    explicit Simulated(Clock& c) : clock(c) { clock.mode = ClockMode::Simulated; }
    ~Simulated() { clock.mode = ClockMode::Live; }
  };
  bool found;
  {
    const Simulated simulated(clock);
    found = loop();
  }
  const uint64_t spentUs = clock.us - startUs;
  clock.us = startUs;
  LiveChargeComputing(m, spentUs);
  return found;
}

}  // namespace

bool Machine::PollPort(uint16_t port, uint8_t mask, uint8_t want, uint32_t limit) {
  auto& d = *devices_;
  if (d.clock.mode != ClockMode::Simulated) {
    return LiveInOneStep(*this, [&] { return PollPort(port, mask, want, limit); });
  }
  const PortPoll poll = port < kPortCount ? d.ports[port].fast.poll : nullptr;
  if (poll != nullptr) {
    // The ticks the readings pass are folded into the data area when it is next read.
    return poll(*this, port, mask, want, limit);
  }
  for (uint32_t i = 0; i < limit; ++i) {
    if ((In(port) & mask) == want) return true;
  }
  return false;
}

bool Machine::PollTimerCount(uint8_t latchCommand, uint16_t mask, uint16_t want, uint32_t limit,
                             uint64_t untilUs) {
  auto& d = *devices_;
  if (d.clock.mode != ClockMode::Simulated) {
    return LiveInOneStep(*this,
                         [&] { return PollTimerCount(latchCommand, mask, want, limit, untilUs); });
  }
  bool found = false;
  if (TimerCountPoll(*this, latchCommand, mask, want, limit, untilUs, found)) return found;
  const auto port = static_cast<uint16_t>(port::kTimerCounter0 + (latchCommand >> 6));
  for (uint32_t polls = 0; polls < limit && nowUs() < untilUs; ++polls) {
    Out(port::kTimerControl, latchCommand);
    const uint8_t low = In(port);
    const uint8_t high = In(port);
    if ((((high << 8) | low) & mask) == want) return true;
  }
  return false;
}

// Out of line, so that the fast paths that fall back on it need no registers of their own.
[[gnu::noinline]] bool PollForEdge(Machine& m, uint16_t port, uint8_t bit, uint32_t limit) {
  const bool clear = m.PollPort(port, bit, 0, limit);
  return m.PollPort(port, bit, bit, limit) && clear;
}

[[gnu::noinline]] bool PollForEdges(Machine& m, uint16_t port, uint8_t bit, uint32_t limit,
                                    uint32_t count) {
  bool found = true;
  for (; count > 0; --count) found = PollForEdge(m, port, bit, limit) && found;
  return found;
}

bool Machine::WaitForPortEdge(uint16_t port, uint8_t bit, uint32_t limit) {
  return WaitForPortEdges(port, bit, limit, 1);
}

bool Machine::WaitForPortEdges(uint16_t port, uint8_t bit, uint32_t limit, uint32_t count) {
  auto& d = *devices_;
  if (d.clock.mode != ClockMode::Simulated) {
    return LiveInOneStep(*this, [&] { return WaitForPortEdges(port, bit, limit, count); });
  }
  const PortEdge edge = port < kPortCount ? d.ports[port].fast.edge : nullptr;
  if (edge != nullptr) return edge(*this, port, bit, limit, count);
  return PollForEdges(*this, port, bit, limit, count);
}

bool Machine::WaitForPortEdgesAround(uint16_t port, uint8_t bit, uint32_t limit, uint32_t count,
                                     Between between, void* context) {
  auto& d = *devices_;
  const PortEdgeAround around = port < kPortCount ? d.ports[port].fast.around : nullptr;
  if (around != nullptr && d.clock.mode == ClockMode::Simulated && count > 0) {
    return around(*this, port, bit, limit, count, between, context);
  }
  return PlainEdgesAround(*this, port, bit, limit, count, between, context);
}

bool PlainEdgesAround(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count,
                      Machine::Between between, void* context) {
  const bool first = count == 0 || m.WaitForPortEdges(port, bit, limit, 1);
  between(context);
  return (count < 2 || m.WaitForPortEdges(port, bit, limit, count - 1)) && first;
}

void Machine::Out(uint16_t port, uint8_t value) {
  auto& d = *devices_;
  ChargeComputing(*this, 1);
  SyncTicks(*this);
  ++d.activity;
  const PortWrite write = port < kPortCount ? d.ports[port].write : nullptr;
  if (write != nullptr) write(*this, port, value);
}

FarPtr Machine::RegisterHandler(std::function<void(Regs&)> handler) {
  auto& d = *devices_;
  // 16 384 addresses; handing one out twice would silently replace a handler still in use.
  if (d.handlersUsedUp) throw std::length_error("pc::Machine::RegisterHandler: no address left");
  FarPtr at{kHandlerSegment, d.nextHandlerOffset};
  d.nextHandlerOffset = static_cast<uint16_t>(d.nextHandlerOffset + 4);
  d.handlersUsedUp = d.nextHandlerOffset == 0;
  RegisterService(*this, at, std::move(handler));
  return at;
}

uint16_t Machine::dataSegment() const {
  return kDataSegment;
}

FarPtr Machine::AllocateData(uint16_t bytes) {
  auto& d = *devices_;
  uint32_t at = d.nextDataOffset;
  uint32_t end = at + ((bytes + 15u) & ~15u);
  // Handing out memory twice would let two buffers overwrite each other.
  if (end > 0x10000) throw std::length_error("pc::Machine::AllocateData: data segment full");
  d.nextDataOffset = end;
  return FarPtr{kDataSegment, static_cast<uint16_t>(at)};
}

namespace {

// Whether the next recorded input is the host's, here.
bool ReplayInputHere(Clock& clock) {
  const InputEvent* e = clock.replay->Peek();
  if (e == nullptr || e->step != clock.steps) return false;
  switch (e->kind) {
    case InputKind::Key:
    case InputKind::CtrlBreak:
    case InputKind::Shift:
    case InputKind::Mouse:
    case InputKind::Pause: return true;
    case InputKind::Jump: return e->b != 0;
    default: return false;
  }
}

}  // namespace

// Marks a call of the host's: its own readings of the clock are no steps, and no idle points.
// Outside its idle (a tone, a screen drawn so far) the host reads the time as it stands: the
// clock catches up only where a replay can make it do so again.
struct HostCall {
  Machine::Devices& devices;
  const bool wasIdle, wasInHost, wasFrozen;
  HostCall(Machine::Devices& held, bool idle)
      : devices(held),
        wasIdle(held.inIdle),
        wasInHost(held.clock.inHost),
        wasFrozen(held.clock.frozen) {
    devices.inIdle = devices.clock.inHost = true;
    if (!idle) devices.clock.frozen = true;
  }
  ~HostCall() {
    devices.inIdle = wasIdle;
    devices.clock.inHost = wasInHost;
    devices.clock.frozen = wasFrozen;
  }
};

// The live clock's pauses, for the record, as inputs of the host's idle where they are seen: the
// host's own (a terminal too small, a hidden page) and a stopped process's, which shows as a
// pause and its end where the host goes on. A replay needs none: its clock is the recorded one.
static void NotePauses(Clock& clock) {
  // The pauses begun since the last note: one may have ended within the host's idle (a
  // terminal made too small and large again) and another begun.
  const uint32_t begun = clock.live.pausesBegun() - clock.pausesNoted;
  clock.pausesNoted += begun;
  const bool paused = clock.live.paused();
  if (clock.pauseNoted && (begun > 0 || !paused)) {
    clock.pauseNoted = false;
    clock.Note(InputKind::Pause, 0);
  }
  if (!clock.pauseNoted) {
    for (uint32_t i = paused ? 1 : 0; i < begun; ++i) {
      clock.Note(InputKind::Pause, 1);
      clock.Note(InputKind::Pause, 0);
    }
    if (paused && begun > 0) {
      clock.pauseNoted = true;
      clock.Note(InputKind::Pause, 1);
    }
  }
  if (const uint32_t continues = LiveClock::continues(); continues != clock.continuesNoted) {
    clock.continuesNoted = continues;
    if (!paused) {
      clock.Note(InputKind::Pause, 1);
      clock.Note(InputKind::Pause, 0);
    }
  }
}

static void HostIdle(Machine& m, const IdleRequest& request) {
  auto& d = m.devices();
  const HostCall call(d, true);
  try {
    // Checked here, not in the note: a game without a recording idles a thousand times before
    // its first key read, and the call would cost each of them.
    if (d.clock.recorder != nullptr) NotePauses(d.clock);
    d.host->Idle(m, request);
    if (d.clock.recorder != nullptr) NotePauses(d.clock);
  } catch (const PowerOff&) {
    // The host ends the game here: what the program does on its way out is no input, and a
    // recording ends at this step.
    if (!d.clock.stopped) d.clock.stopped = std::pair{d.clock.steps, d.clock.us};
    d.clock.recorder = nullptr;
    throw;
  }
}

const InputEvent& RecordedAnswer(Machine& m, InputKind kind) {
  auto& clock = m.devices().clock;
  const InputEvent* e = clock.replay->Peek();
  if (e == nullptr || e->kind != kind || e->step != clock.steps) {
    clock.replay->Diverged(e == nullptr ? "the recording ends where the program asks the disk"
                                        : "the program asks the disk where the recording holds "
                                          "something else");
    throw PowerOff{1};
  }
  static InputEvent answer;
  answer = *e;
  clock.replay->Take();
  return answer;
}

void LiveChargeComputing(Machine& m, uint64_t microseconds) {
  auto& d = m.devices();
  NoteOtherWork(m);  // a port read, a reel step: the program does more than poll its input
  // On a live clock, computing that runs ahead of the host is waited off at an idle point of
  // the host's, which shows the screen meanwhile and then sleeps. Every charge goes this way
  // (the reel steps, the retrace guard's status polls, the bus cycles): a lead slept off
  // anywhere else would hold the screen still for as long as the program computes.
  // Either way the clock is read alike, so the steps of a replay are the live run's; a replay
  // calls its host where the recording holds input.
  if (d.clock.mode == ClockMode::Live && d.clock.paced && d.host != nullptr && !d.inIdle) {
    const uint64_t now = d.clock.Now();
    const bool idle = d.clock.replay != nullptr
                          ? ReplayInputHere(d.clock)
                          : d.clock.HostElapsedUs() + 2000 < now + microseconds;
    if (idle) HostIdle(m, IdleRequest{now + microseconds, KeyRead::None, true});
    // The computing ends where the host waited to, not that long after the wait.
    d.clock.ChargeUntil(now + microseconds);
    return;
  }
  d.clock.Charge(microseconds);
}

void Machine::Spend(uint64_t microseconds) {
  auto& d = *devices_;
  ++d.activity;
  if ((d.clock.mode == ClockMode::Simulated || d.clock.replay != nullptr) && d.host != nullptr &&
      d.host->hearsComputing()) {
    const HostCall call(d, false);
    d.host->Computing(*this);
  }
  ChargeComputing(*this, microseconds);
}

uint64_t Machine::nowUs() const {
  return devices_->clock.Now();
}

Console& Machine::console() {
  return *devices_->console;
}

void Machine::SetHost(Host* host) {
  devices_->host = host;
}

void Machine::Snapshot(TextScreen& out) const {
  auto& d = *devices_;
  const auto& mem = d.mem;
  int columns = std::clamp<int>(mem.GetWord(bda::kColumns), 1, kColumns);
  uint32_t base = VideoBase(d) + mem.GetWord(bda::kPageOffset);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      Cell cell{0x20, 0x07};
      if (c < columns) {
        uint32_t a = base + static_cast<uint32_t>(r * columns + c) * 2;
        const uint16_t word = VideoReadCell(d, a);
        cell.ch = static_cast<uint8_t>(word & 0xFF);
        cell.attr = static_cast<uint8_t>(word >> 8);
      } else {
        cell.attr = 0;
      }
      out.cells[r][c] = cell;
    }
  }
  uint8_t page = mem.Get(bda::kActivePage) & 7;
  uint16_t pos = mem.GetWord(bda::kCursorPos + page * 2);
  out.cursorRow = pos >> 8;
  out.cursorColumn = pos & 0xFF;
  out.cursorEnd = mem.Get(bda::kCursorShape);
  out.cursorStart = mem.Get(bda::kCursorShape + 1);
  out.cursorVisible = !(out.cursorStart & 0x20) &&
                      (out.cursorStart & 0x1F) <= (out.cursorEnd & 0x1F) && out.cursorRow < kRows &&
                      out.cursorColumn < columns;
  out.blinkEnabled = d.video.blink;
  out.borderColor = d.video.border;
  out.adapter = d.video.adapter;
}

uint64_t Machine::screenVersion() const {
  return devices_->video.version;
}

uint64_t Machine::TakeScreenChangeUs() {
  return std::exchange(devices_->video.firstChangeUs, kNever);
}

void Machine::PressKey(uint16_t keyWord) {
  auto& d = *devices_;
  SyncTicks(*this);
  d.clock.Note(InputKind::Key, keyWord);
  ++d.keyboard.inputSerial;
  if (!KeyBufferPush(*this, keyWord)) StartTone(*this, 896, 2, 110000);  // full: the BIOS beeps
}

void Machine::PressCtrlBreak() {
  auto& d = *devices_;
  d.clock.Note(InputKind::CtrlBreak);
  ++d.keyboard.inputSerial;
  d.mem.SetWord(bda::kKeyHead, d.mem.GetWord(bda::kKeyTail));
  d.mem.Set(bda::kBreakFlag, d.mem.Get(bda::kBreakFlag) | 0x80);
  Regs r;
  Interrupt(0x1B, r);
  KeyBufferPush(*this, 0x0000);
}

void Machine::SetShiftFlags(uint8_t flags) {
  auto& d = *devices_;
  if (d.mem.Get(bda::kShiftFlags) != flags) d.clock.Note(InputKind::Shift, flags);
  d.mem.Set(bda::kShiftFlags, flags);
}

void Machine::MoveMouse(int x, int y, uint8_t buttons) {
  auto& d = *devices_;
  // The same position and buttons again change nothing, and need no record.
  const std::array<int, 3> move{x, y, buttons};
  if (d.clock.recorder != nullptr && move != d.lastMouseMove) {
    d.clock.Note(InputKind::Mouse, static_cast<uint64_t>(x), static_cast<uint64_t>(y), buttons);
  }
  d.lastMouseMove = move;
  MouseHostMove(*this, x, y, buttons);
}

void Machine::ApplyInput(const InputEvent& input) {
  auto& d = *devices_;
  switch (input.kind) {
    case InputKind::Key: PressKey(static_cast<uint16_t>(input.a)); break;
    case InputKind::CtrlBreak: PressCtrlBreak(); break;
    case InputKind::Shift: SetShiftFlags(static_cast<uint8_t>(input.a)); break;
    case InputKind::Mouse:
      MoveMouse(static_cast<int>(static_cast<int64_t>(input.a)),
                static_cast<int>(static_cast<int64_t>(input.b)), static_cast<uint8_t>(input.c));
      break;
    case InputKind::Jump: d.clock.us = std::max(d.clock.us, input.a); break;
    default: break;
  }
}

uint64_t Machine::inputStep() const {
  const auto& clock = devices_->clock;
  return clock.stopped ? clock.stopped->first : clock.steps;
}

uint64_t Machine::inputUs() const {
  const auto& clock = devices_->clock;
  return clock.stopped ? clock.stopped->second : clock.us;
}

const uint64_t* Machine::inputStepCell() const {
  return &devices_->clock.steps;
}

const uint64_t* Machine::emulatedUsCell() const {
  return &devices_->clock.us;
}

double Machine::secondsSinceMidnight() {
  auto& d = *devices_;
  SyncTicks(*this);
  // The count gives whole ticks; the clock gives how far into the current tick we are.
  uint64_t now = d.clock.Now();
  uint64_t start = TickStartUs(TickIndexAt(now));
  uint64_t next = TickStartUs(TickIndexAt(now) + 1);
  double fraction = next > start ? double(now - start) / double(next - start) : 0.0;
  double ticks = d.mem.GetDword(bda::kTickCount) + fraction;
  return ticks * 86400.0 / kTicksPerDay;
}

void Machine::AdvanceTo(uint64_t us) {
  devices_->clock.AdvanceTo(us);
}

LiveClock& Machine::liveClock() {
  return devices_->clock.live;
}

ClockMode Machine::clockMode() const {
  return devices_->clock.mode;
}

std::optional<Tone> Machine::CurrentTone() const {
  auto& d = *devices_;
  if (d.speaker.portTone) return d.speaker.portTone;
  if (d.speaker.log.empty()) return std::nullopt;
  const Tone& t = d.speaker.log.back();
  uint64_t now = d.clock.Now();
  if (t.frequencyHz == 0 || now < t.startUs || now - t.startUs >= t.durationUs) return std::nullopt;
  return t;
}

const std::vector<Tone>& Machine::tones() const {
  return devices_->speaker.log;
}

const std::vector<std::string>& Machine::hostFaults() const {
  return devices_->hostFaults;
}

void NoteHostFault(Machine& m, std::string fault) {
  auto& faults = m.devices().hostFaults;
  // A program that asks again after every refusal meets the same fault each time.
  if (faults.size() >= 8 || std::find(faults.begin(), faults.end(), fault) != faults.end()) return;
  faults.push_back(std::move(fault));
}

void Machine::Idle(const IdleRequest& request) {
  auto& d = *devices_;
  d.clock.StartPacing();
  if (!d.host) {
    // With nobody to deliver a key, a blocking read could never end.
    if (request.wakeAtUs == kNever) throw PowerOff{1};
    d.clock.WaitUntil(request.wakeAtUs);
    return;
  }
  // The host may look at the machine while it idles; its own reads are no idle points.
  if (d.inIdle) return;
  if (d.clock.mode == ClockMode::Live) ++d.clock.steps;  // each idle point a step of its own
  uint64_t input = d.keyboard.inputSerial + d.mouse.moveSerial;
  HostIdle(*this, request);
  // A host that neither delivered input nor moved the simulated clock still lets the polled
  // source change, so no poll loop can spin for ever.
  if (d.clock.mode == ClockMode::Simulated && request.keyRead != KeyRead::Blocking &&
      request.wakeAtUs != kNever && input == d.keyboard.inputSerial + d.mouse.moveSerial)
    d.clock.AdvanceTo(request.wakeAtUs);
}

void QuietPollIdle(Machine& m, IdleRequest request) {
  auto& d = m.devices();
  if (d.clock.mode == ClockMode::Live && d.host != nullptr && !d.inIdle) {
    auto& q = d.quiet;
    // Each part only grows, so the sum stands still only when every part does.
    const uint64_t work = d.activity - q.pollUnits + q.otherWork + d.video.version +
                          d.keyboard.inputSerial + d.mouse.moveSerial;
    q.run = work == q.lastWork ? std::min(q.run + 1, QuietPolls::kQuietRun) : 0;
    q.lastWork = work;
    // Nothing but input changes what the loop sees: the host sleeps until input comes (or a
    // moment of its own, a blink or a key repeat), and the ticks the wait passes are in the
    // count when the program next reads it, as the BIOS would have counted them.
    if (q.run >= QuietPolls::kQuietRun) request.wakeAtUs = kNever;
  }
  m.Idle(request);
}

// --- Speaker -------------------------------------------------------------------------------

void StartTone(Machine& m, uint32_t frequencyHz, uint32_t durationTicks, uint64_t durationUs) {
  auto& d = m.devices();
  auto& sp = d.speaker;
  // The timer's divisor for the frequency, worked out again only when it changes: the reel
  // clicks ask for one frequency over and over.
  if (frequencyHz != sp.askedHz) {
    sp.askedHz = frequencyHz;
    const uint32_t divisor =
        frequencyHz > 0 ? std::clamp<uint32_t>(kTimerInputHz / frequencyHz, 1, 65535) : 0;
    sp.soundedHz = divisor > 0 ? kTimerInputHz / divisor : 0;
  }
  // Written in its place in the log, field by field: a copy of a tone built beside it would
  // read back what was just written in pieces.
  Tone& t = sp.Record();
  t.frequencyHz = sp.soundedHz;
  t.durationTicks = durationTicks;
  t.startUs = d.clock.Now();
  t.durationUs = durationUs;
  if (d.host && d.host->hearsTones()) {
    const HostCall call(d, false);
    d.host->PlayTone(t);
  }
}

}  // namespace pc
