#pragma once
// The chips and services inside the emulated PC, each a struct that owns its state and has its
// own reset, held by value in Machine::Devices and wired together by the machine. Only the
// files of src/pc/ include this header.
//
// Memory map: 0000h-03FFh the interrupt vectors, 0400h-04FFh the BIOS data area, the program's
// data segment at 2000h, video memory in B0000h-BFFFFh where the adapter has it, the mouse
// driver at C800h, the program's registered handlers at E000h, DOS at 0070h and the BIOS ROM at
// F000h. A vector holds an address; the machine looks the address up among its services and the
// registered handlers, so a program that saves and restores a vector gets the old service back.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/config.h"
#include "pc/disk.h"
#include "pc/dos_names.h"
#include "pc/host.h"
#include "pc/host_clock.h"
#include "pc/input_log.h"
#include "pc/live_clock.h"
#include "pc/machine.h"
#include "pc/regs.h"
#include "pc/zeroed_pages.h"

namespace pc {

class Console;

// BIOS data area offsets (segment 0040h) that the BIOS keeps and the program reads.
namespace bda {
inline constexpr uint32_t kEquipment = 0x410;
inline constexpr uint32_t kMemoryKB = 0x413;
inline constexpr uint32_t kShiftFlags = 0x417;
inline constexpr uint32_t kKeyHead = 0x41A;
inline constexpr uint32_t kKeyTail = 0x41C;
inline constexpr uint32_t kKeyBuffer = 0x41E;
inline constexpr uint32_t kVideoMode = 0x449;
inline constexpr uint32_t kColumns = 0x44A;
inline constexpr uint32_t kPageSize = 0x44C;
inline constexpr uint32_t kPageOffset = 0x44E;
inline constexpr uint32_t kCursorPos = 0x450;    // 8 words: column, row per page
inline constexpr uint32_t kCursorShape = 0x460;  // end line, start line
inline constexpr uint32_t kActivePage = 0x462;
inline constexpr uint32_t kCrtPort = 0x463;
inline constexpr uint32_t kModeControl = 0x465;
inline constexpr uint32_t kTickCount = 0x46C;
inline constexpr uint32_t kMidnight = 0x470;
inline constexpr uint32_t kBreakFlag = 0x471;
inline constexpr uint32_t kKeyBufferStart = 0x480;
inline constexpr uint32_t kKeyBufferEnd = 0x482;
inline constexpr uint32_t kRows = 0x484;  // rows minus one (EGA/VGA BIOS)
inline constexpr uint32_t kCharHeight = 0x485;
inline constexpr uint32_t kEgaInfo = 0x487;
inline constexpr uint32_t kEgaSwitches = 0x488;
inline constexpr uint32_t kKeyboardType = 0x496;
}  // namespace bda

inline constexpr uint16_t kBiosSegment = 0xF000;
inline constexpr uint16_t kDosSegment = 0x0070;
inline constexpr uint16_t kMouseSegment = 0xC800;
inline constexpr uint16_t kHandlerSegment = 0xE000;
inline constexpr uint16_t kDataSegment = 0x2000;
inline constexpr uint16_t kPspSegment = 0x1FF0;

struct Memory {
  // Zeroed pages as the host hands them out: only the pages the program touches (low memory,
  // the BIOS data area, its data segment, video memory) take host memory, not the whole 1 MiB.
  // Mapped once, with the machine: the power-on state is these zeroed pages.
  ZeroedPages<uint8_t> ram = MakeZeroedPages<uint8_t>(1 << 20);
  // Through the raw pointer: the address is masked to the 1 MiB, which always exists.
  uint8_t Get(uint32_t a) const { return ram.get()[a & 0xFFFFF]; }
  void Set(uint32_t a, uint8_t v) { ram.get()[a & 0xFFFFF] = v; }
  uint16_t GetWord(uint32_t a) const { return static_cast<uint16_t>(Get(a) | (Get(a + 1) << 8)); }
  void SetWord(uint32_t a, uint16_t v) {
    Set(a, LowByte(v));
    Set(a + 1, HighByte(v));
  }
  uint32_t GetDword(uint32_t a) const { return GetWord(a) | (uint32_t{GetWord(a + 2)} << 16); }
  void SetDword(uint32_t a, uint32_t v) {
    SetWord(a, LowWord(v));
    SetWord(a + 2, HighWord(v));
  }
};

// Emulated microseconds since power-on. Simulated: moves only by Spend, port costs and idle
// points. Live: follows the host's monotonic clock (trailing it by at most 5 ms), and time the
// program is charged beyond it is slept off once it runs more than 2 ms ahead, so the pace is a
// period PC's.
struct Clock {
  ClockMode mode = ClockMode::Simulated;
  uint64_t us = 0;
  HostClock* host = nullptr;          // live: the host's clocks
  LiveClock live{SystemHostClock()};  // live: the host's time as the program counts it
  // Live: false until the program's first idle point. Nothing is shown before it, so until
  // then the clock runs on charged time alone, as a simulated one does: the start-up runs at
  // host speed and the first screen appears at once. From that point on the host's clock
  // counts on from the emulated time reached, so the start-up's lead is not slept off later,
  // as a sudden stop of the screen (the first spin's reels standing still).
  bool paced = false;
  // Live: the step of pc/input_log.h (readings outside the host and idle points), whether the
  // host is being called, and where the inputs go or come from.
  uint64_t steps = 0;
  bool inHost = false;
  bool frozen = false;  // a host call outside its idle: the clock reads as it stands
  std::optional<std::pair<uint64_t, uint64_t>> stopped;  // the step and time the host ended it
  InputRecorder* recorder = nullptr;
  InputReplay* replay = nullptr;
  // Live: what the recorder has been told of the pauses: whether one goes on, how many began,
  // the SIGCONTs.
  bool pauseNoted = false;
  uint32_t pausesNoted = 0;
  uint32_t continuesNoted = 0;

  void Reset(ClockMode m, HostClock& hostClock);
  void Note(InputKind kind, uint64_t a = 0, uint64_t b = 0, uint64_t c = 0, uint64_t d = 0) {
    if (recorder != nullptr) recorder->Input(InputEvent{kind, steps, us, a, b, c, d, {}, {}});
  }
  void ReplayJumps();
  void StartPacing();
  uint64_t HostElapsedUs();
  // Inline where the clock is simulated (or not yet paced): every port access and memory-mapped
  // tick read asks for the time.
  uint64_t Now() { return mode == ClockMode::Live && paced ? LiveNow() : us; }
  // Computing time; live: sleeps off what runs ahead.
  void Charge(uint64_t spentUs) {
    if (mode == ClockMode::Simulated || !paced) {
      us += spentUs;
      return;
    }
    LiveCharge(spentUs);
  }
  uint64_t LiveNow();
  void LiveCharge(uint64_t spentUs);
  void ChargeUntil(uint64_t endUs);   // computing that ends at endUs (nothing when past)
  void WaitUntil(uint64_t wakeAtUs);  // an idle point with no host
  void AdvanceTo(uint64_t wakeAtUs);  // simulated only
};

// a * b / c, rounded down, without the overflow of a * b in 64 bits (which microseconds times
// the timer's 1 193 182 Hz would reach after some 179 days): exact while (c - 1) * b and the
// result fit in 64 bits, as they do for the clock's rates over any length of run.
constexpr uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t c) {
  return a / c * b + a % c * b / c;
}

// The 18.2 Hz tick of timer channel 0 as the BIOS counts it in the data area.
uint64_t TickIndexAt(uint64_t us);
uint64_t TickStartUs(uint64_t tickIndex);

// The ports the devices answer, and the bits of their status and mode registers.
namespace port {
inline constexpr uint16_t kTimerCounter0 = 0x40;
inline constexpr uint16_t kTimerCounter2 = 0x42;
inline constexpr uint16_t kTimerControl = 0x43;
inline constexpr uint16_t kSystemControl = 0x61;  // speaker gate and data, refresh toggle
inline constexpr uint16_t kMonoMode = 0x3B8;      // MDA / Hercules mode control
inline constexpr uint16_t kMonoStatus = 0x3BA;
inline constexpr uint16_t kHerculesConfig = 0x3BF;
inline constexpr uint16_t kColourMode = 0x3D8;  // CGA mode control
inline constexpr uint16_t kColourSelect = 0x3D9;
inline constexpr uint16_t kColourStatus = 0x3DA;
}  // namespace port

namespace status {
inline constexpr uint8_t kBlank = 0x01;            // horizontal or vertical blanking
inline constexpr uint8_t kVerticalRetrace = 0x08;  // colour cards
inline constexpr uint8_t kMonoVideo = 0x08;        // monochrome cards: a dot is being drawn
inline constexpr uint8_t kHerculesSync = 0x80;     // low during a Hercules card's vertical sync
}  // namespace status

namespace mode {
inline constexpr uint8_t kHighResolution = 0x01;  // 80 columns
inline constexpr uint8_t kVideoOn = 0x08;
inline constexpr uint8_t kBlink = 0x20;  // attribute bit 7 blinks instead of a bright background
}  // namespace mode

namespace hercules {
inline constexpr uint8_t kAllowGraphics = 0x01;
inline constexpr uint8_t kUpperPage = 0x02;  // the 32 KB at B8000h
}  // namespace hercules

struct Video {
  Adapter adapter = Adapter::Vga;
  uint16_t egaMemoryKB = 256;
  bool blink = true;
  uint8_t border = 0;
  uint8_t herculesConfig = 0;  // port 3BFh
  uint16_t statusPort = 0;     // the last status port read and what it gave
  uint8_t statusValue = 0;
  uint64_t version = 1;
  uint64_t firstChangeUs = kNever;  // the first change since the host last took it

  // The card's memory as seen in each 32 KB half of B0000h-BFFFFh, set by ResolveMap from the
  // adapter's row and the Hercules configuration switch, not worked out again for every byte.
  std::array<MemoryWindow, 2> window{};
  // The addresses in [plainFirst, plainEnd) are their own place in the card's memory (no mirror
  // folds them), so a block there needs no other look-up.
  uint32_t plainFirst = 0, plainEnd = 0;

  const AdapterTraits& traits() const { return AdapterTraitsOf(adapter); }
  void ResolveMap();
  // Where a video address lands in the adapter's memory (mirrors folded in), or nullopt where
  // the card has none.
  std::optional<uint32_t> Map(uint32_t linear) const {
    const uint32_t at = MapOrAbsent(linear);
    if (at == kAbsent) return std::nullopt;
    return at;
  }
  // The same for the memory access path, without the optional: kAbsent where there is none.
  static constexpr uint32_t kAbsent = UINT32_MAX;
  uint32_t MapOrAbsent(uint32_t linear) const {
    if (linear < 0xB0000 || linear >= 0xC0000) return kAbsent;
    const MemoryWindow& w = window.data()[(linear >> 15) & 1];
    return w.present ? w.base + (linear & w.mask) : kAbsent;
  }
};

// A live machine's watch on a program that only polls its input: idle points of input polls
// (an empty keyboard check, a mouse query that finds nothing new) in a row, with nothing else
// done between them. The program's activity, less the polls' own part, and what activity leaves
// out (a read of the time, computing on the live clock, a line of a file) make up its work; the
// screen and the input it is given count too. When that stands still over kQuietRun polls, the
// loop sees the same answers until input comes, so it waits for input alone (QuietPollIdle).
struct QuietPolls {
  static constexpr uint32_t kQuietRun = 8;  // more idling polls than any one pass of a loop makes
  uint64_t pollUnits = 0;                   // the activity the input polls made
  uint64_t otherWork = 0;                   // work that activity leaves out
  uint64_t lastWork = UINT64_MAX;           // the work at the last input poll's idle point
  uint32_t run = 0;                         // input polls in a row since it last moved
};

struct KeyboardState {
  int emptyPeeks = 0;              // empty peeks in a row with nothing else in between
  uint64_t peekMark = UINT64_MAX;  // activity mark of the last empty keyboard poll
  uint64_t inputSerial = 0;        // grows with every key the host delivers
};

// Bits 5-4 of a control word: how the channel's count is read and written.
enum class AccessMode : uint8_t { Latch = 0, Low = 1, High = 2, LowHigh = 3 };

// One channel of the 8253/8254 interval timer.
struct TimerChannel {
  uint16_t reload = 0;
  uint8_t mode = 3;
  AccessMode access = AccessMode::LowHigh;
  bool writeHigh = false;
  bool readHigh = false;
  bool latched = false;
  uint16_t latch = 0;
  bool counting = false;    // a count was loaded
  uint64_t startClock = 0;  // timer clock when counting (re)started with the gate high
  uint64_t heldClocks = 0;  // clocks counted before the gate went low
};

struct Timer {
  std::array<TimerChannel, 3> channel{};
  uint8_t port61 = 0;
  void Reset();
};

struct MouseButtonCounts {
  uint16_t presses = 0, releases = 0;
  uint16_t pressX = 0, pressY = 0, releaseX = 0, releaseY = 0;
};

struct Mouse {
  bool installed = true;
  int shown = -1;  // the pointer shows at 0; hide decrements, show increments up to 0
  int x = 320, y = 100;
  uint8_t buttons = 0;
  int minX = 0, maxX = 639, minY = 0, maxY = 199;
  uint16_t screenMask = 0x77FF, pointerMask = 0x7700;
  uint16_t mickeyX = 8, mickeyY = 16;
  std::array<MouseButtonCounts, 3> counts{};
  bool drawn = false;  // the pointer is in video memory
  uint32_t drawnAt = 0;
  uint16_t savedCell = 0;
  uint64_t moveSerial = 0;  // grows with every move or button change
  // Per query (function 3, function 5 for each button): the state serial and the tick it was
  // last answered at, so a repeated query that finds nothing new waits for the next tick.
  std::array<uint64_t, 4> pollSerial{UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX};
  std::array<uint64_t, 4> pollTick{};
  void Reset();
};

struct DosFile {
  std::FILE* file = nullptr;
};

struct Dos {
  Dos() = default;
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;
  ~Dos();  // closes what the program left open
  FarPtr dta{kPspSegment, 0x80};
  std::map<uint16_t, DosFile> handles;
  DiskFaults faults;
  int powerCutIn = 0;  // file operations left before a power cut (pc/power_cut.h); 0 none
};

struct SpeakerState {
  static constexpr size_t kKeep = 1024;  // the log keeps the most recent tones, so a long run
                                         // stays in bounded memory
  std::vector<Tone> log;
  // A new last entry of the log, silent and at 0 until filled in.
  Tone& Record() {
    if (log.size() >= 2 * kKeep) {
      size_t drop = log.size() - kKeep;
      log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(drop));
      portToneEntry = portToneEntry >= drop ? portToneEntry - drop : SIZE_MAX;
    }
    return log.emplace_back();
  }
  void Record(const Tone& t) { Record() = t; }
  uint32_t askedHz = 0, soundedHz = 0;  // the last frequency asked for, as the timer gives it
  std::optional<Tone> portTone;         // a tone switched on through port 61h
  size_t portToneEntry = SIZE_MAX;      // its entry in the log, completed when it stops
};

// The I/O ports a device answers, registered from its install function. Two fast paths answer
// a polling loop in one step, with the same emulated time and device state as the reads through
// read would give; they run on a simulated clock, where a read's bus cycle just adds to the
// time (a live machine runs the whole loop so from the present moment and charges its time in
// one piece, so the host sleeps once for it). A poll reads the port until (value & mask) == want,
// at most limit times; an edge wait polls until bit is clear, then until it is set (the start of
// the next retrace).
using PortRead = uint8_t (*)(Machine& m, uint16_t port);
using PortWrite = void (*)(Machine& m, uint16_t port, uint8_t value);
using PortPoll = bool (*)(Machine& m, uint16_t port, uint8_t mask, uint8_t want, uint32_t limit);
using PortEdge = bool (*)(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count);
using PortEdgeAround = bool (*)(Machine& m, uint16_t port, uint8_t bit, uint32_t limit,
                                uint32_t count, Machine::Between between, void* context);
struct PortFastPaths {
  PortPoll poll = nullptr;
  PortEdge edge = nullptr;
  PortEdgeAround around = nullptr;  // Machine::WaitForPortEdgesAround
};
struct PortHandlers {
  PortRead read = nullptr;
  PortWrite write = nullptr;
  PortFastPaths fast;
};
// The PC's I/O address space as its devices decode it: 0000h-03FFh.
inline constexpr size_t kPortCount = 0x400;

// Who answers each address the vector table may hold: the BIOS's, DOS's and the mouse driver's
// services and the program's handlers, a few dozen, in one array sorted by address (handlers are
// handed out in rising order, so they go at its end). An interrupt looks one up; a tree of
// separately allocated nodes cost a cache miss at each of its levels.
class ServiceTable {
 public:
  using Service = std::function<void(Regs&)>;
  // The service at the address, or null.
  const Service* Find(uint32_t at) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), at,
                                     [](const Entry& e, uint32_t a) { return e.at < a; });
    return it != entries_.end() && it->at == at ? &it->service : nullptr;
  }
  // Puts service at the address, in the place of any there before.
  void Set(uint32_t at, Service service) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), at,
                               [](const Entry& e, uint32_t a) { return e.at < a; });
    if (it != entries_.end() && it->at == at) {
      it->service = std::move(service);
    } else {
      entries_.insert(it, Entry{at, std::move(service)});
    }
  }

 private:
  struct Entry {
    uint32_t at;
    Service service;
  };
  std::vector<Entry> entries_;
};

struct Machine::Devices {
  MachineConfig config;
  // The disk in drive C: config.disk, or the host directory's, owned here. First, so that the
  // files DOS and the console leave open are closed before it goes.
  std::unique_ptr<Disk> ownDisk;
  Disk* disk = nullptr;
  Memory mem;
  Clock clock;
  Video video;
  KeyboardState keyboard;
  QuietPolls quiet;
  Timer timer;
  Mouse mouse;
  Dos dos;
  SpeakerState speaker;
  Host* host = nullptr;
  bool inIdle = false;                           // inside Host::Idle
  std::array<int, 3> lastMouseMove{-1, -1, -1};  // the host's last MoveMouse

  // Who answers an address the vector table holds.
  ServiceTable services;
  std::array<PortHandlers, kPortCount> ports{};
  uint16_t nextHandlerOffset = 0;
  bool handlersUsedUp = false;
  uint32_t nextDataOffset = 0x100;

  // Ticks: the last tick index folded into the data area, and the tick seen by each read of a
  // time source, so an unchanged read becomes an idle point.
  uint64_t syncedTick = 0;
  uint64_t nextTickAtUs = 0;  // the first moment of the tick after syncedTick (0: not worked out)
  std::array<uint64_t, 4> tickByteSeen{UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX};
  uint64_t int1aSeen = UINT64_MAX;
  uint64_t consoleTimeSeen = UINT64_MAX;
  uint64_t activity = 0;  // grows with everything the program does but an empty keyboard poll

  std::unique_ptr<Console> console;

  // What the host refused that the program can see only as a DOS error (see hostFaults).
  std::vector<std::string> hostFaults;
};

// Wiring: each service registers its handler at its ROM address and sets its vector.
void InstallBios(Machine& m);
void InstallVideo(Machine& m);
void InstallTimer(Machine& m);
void InstallKeyboard(Machine& m);
void InstallDos(Machine& m);
void InstallMouse(Machine& m);

// Shared helpers of the devices.
// On a replay, the recorded answer of the kind the program asks the host for now; when the
// recording holds something else here the replay has left it, and the machine stops.
const InputEvent& RecordedAnswer(Machine& m, InputKind kind);
void SyncTicksNow(Machine& m, uint64_t now);  // SyncTicks once a tick has come
uint32_t CurrentTicks(Machine& m);            // synced tick count
uint64_t NextTickUs(Machine& m);              // emulated moment of the next tick
void SetVector(Machine& m, uint8_t vector, FarPtr target);
FarPtr GetVector(Machine& m, uint8_t vector);
void RegisterService(Machine& m, FarPtr at, std::function<void(Regs&)> service);
// An edge wait as two polls, for a port without a fast path of its own; count of them in turn.
bool PollForEdge(Machine& m, uint16_t port, uint8_t bit, uint32_t limit);
bool PollForEdges(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count);
// Machine::WaitForPortEdgesAround as its parts: the first wait, between, the other waits.
bool PlainEdgesAround(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count,
                      Machine::Between between, void* context);
// Machine::PollTimerCount's loop worked out without the port calls, on a simulated clock: false
// (nothing done) where its readings are not the plain low-then-high ones of a fresh latch.
bool TimerCountPoll(Machine& m, uint8_t latchCommand, uint16_t mask, uint16_t want, uint32_t limit,
                    uint64_t untilUs, bool& found);
// Ports first..last answer through read and write (either may be null: that direction reads
// FFh or is lost), and polling loops through the fast paths given.
void RegisterPorts(Machine& m, uint16_t first, uint16_t last, PortRead read, PortWrite write,
                   PortFastPaths fast = {});

// Computing time the program spends (see Machine::Spend), without counting as activity. Every
// bus cycle is one: on a simulated clock it only adds to the time.
void LiveChargeComputing(Machine& m, uint64_t microseconds);
inline void ChargeComputing(Machine& m, uint64_t microseconds) {
  auto& clock = m.devices().clock;
  if (clock.mode == ClockMode::Simulated) {
    clock.us += microseconds;
    return;
  }
  LiveChargeComputing(m, microseconds);
}
// Folds the ticks passed into 46Ch (wrap, midnight flag); the clock only moves on, so until the
// next tick's moment there is nothing to do (every port access asks).
inline void SyncTicks(Machine& m) {
  auto& d = m.devices();
  const uint64_t now = d.clock.Now();
  if (now >= d.nextTickAtUs) SyncTicksNow(m, now);
}

// Video helpers for the keyboard, mouse and console.
uint32_t VideoBase(const Machine::Devices& d);  // linear address of page 0 of the current mode
inline uint32_t VideoBase(Machine& m) {
  return VideoBase(m.devices());
}
void VideoSetMode(Machine& m, uint8_t mode);
inline void VideoChanged(Machine& m) {
  auto& d = m.devices();
  ++d.video.version;
  if (d.video.firstChangeUs == kNever) d.video.firstChangeUs = d.clock.us;
}
// The character and attribute (high byte) at linear address a, read through the adapter's
// memory map without the access counting or retrace effects of a program's read.
uint16_t VideoReadCell(const Machine::Devices& d, uint32_t a);
inline uint16_t VideoReadCell(Machine& m, uint32_t a) {
  return VideoReadCell(m.devices(), a);
}
// The next moment after now at which the status port's byte differs from what it gives now: the
// edges of the display's lines and horizontal blanking are the only moments it can change (a
// Hercules frame edge is seen at the next line edge). 0 when the port is not the card's and
// never changes.
uint64_t NextStatusChange(const Video& v, uint16_t port, uint64_t now);

// Keyboard ring in the BIOS data area.
bool KeyBufferPeek(Machine& m, uint16_t& key);
bool KeyBufferPop(Machine& m, uint16_t& key);
bool KeyBufferPush(Machine& m, uint16_t key);
// The idle point of a keyboard read that found the buffer empty.
void KeyboardEmpty(Machine& m, KeyRead kind);
// The idle point of an input poll (keyboard check, mouse query) that found nothing new: on a
// live clock, once the program has only polled for a while (QuietPolls), a wait for input
// alone; otherwise the request as it stands. A simulated clock's idle points stay as they are.
void QuietPollIdle(Machine& m, IdleRequest request);
// A poll of the program's input (counted in activity) and work that activity does not count.
inline void NotePoll(Machine& m) {
  ++m.devices().quiet.pollUnits;
}
inline void NoteOtherWork(Machine& m) {
  ++m.devices().quiet.otherWork;
}

// Mouse pointer, for the host's moves and the video mode set.
void MouseHostMove(Machine& m, int x, int y, uint8_t buttons);
void MouseRemovePointer(Machine& m);

// The disk under the current directory. Before DOS (or the console's files) touches it, the
// injected faults and an unwritable host directory raise their critical errors through vector
// 24h as DOS does; false: the operation fails.
enum class DiskOp : uint8_t { Find, Read, Create, Write, Delete };
bool DiskAccess(Machine& m, DiskOp op);
// The host refused a write with errno error: for a protected directory, a write-protect
// critical error; true when the handler asks to retry.
bool RetryRefusedWrite(Machine& m, int error);

// Notes, once, what the host refused in terms the program cannot give (Machine::hostFaults).
void NoteHostFault(Machine& m, std::string fault);

// Speaker.
void StartTone(Machine& m, uint32_t frequencyHz, uint32_t durationTicks, uint64_t durationUs);

}  // namespace pc
