// The console facilities a period runtime library gave its programs, built on the machine's
// BIOS and DOS: the text mode and its colours, the cursor, the key read without waiting, tones,
// the time of day from the BIOS tick count, a random generator, and sequential text files (CR LF
// lines, Ctrl-Z ends the text) on the disk in the current drive (pc/disk.h).

#include "pc/console.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>

#include "pc/devices.h"
#include "pc/dos_names.h"
#include "pc/output_file.h"
#include "pc/power_cut.h"
#include "pc/text_lines.h"

namespace pc {

struct Console::State {
  int foreground = 7, background = 0;
  uint64_t rng = 0x853C49E6748FEA9BULL;  // a fixed start: an unseeded run repeats itself
  struct OpenFile {
    std::FILE* file = nullptr;  // input; output writes to out.file
    bool output = false;
    bool failed = false;
    bool diskFull = false;
    bool damaged = false;  // a line too long for the runtime was met
    OutputFile out;
  };
  std::map<int, OpenFile> files;
  int nextFile = 1;
  uint64_t toneEndUs = 0;  // when the last tone asked for stops sounding
  // The last duration asked for, in clock ticks and microseconds: the reel clicks ask for one
  // over and over.
  double askedTicks = 0;
  uint32_t ticks = 0;
  uint64_t us = 0;
};

Console::Console(Machine& machine) : machine_(machine), state_(std::make_unique<State>()) {}

Console::~Console() {
  // A file never closed was never kept: an output file leaves the old one as it was.
  for (auto& [n, f] : state_->files) {
    if (f.file) std::fclose(f.file);
    machine_.devices().disk->AbandonOutput(f.out);
  }
}

namespace {

// A file open for reading that holds bytes.
std::FILE* MemoryFile(const std::string& bytes) {
  std::FILE* f = ::fmemopen(nullptr, bytes.size() + 1, "w+b");
  if (f == nullptr) return nullptr;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    std::fclose(f);
    return nullptr;
  }
  std::rewind(f);
  return f;
}

uint8_t Attribute(int foreground, int background) {
  return static_cast<uint8_t>(((background & 7) << 4) | (foreground & 15) |
                              ((foreground & 16) ? 0x80 : 0));
}

uint16_t VisibleShape(Machine& m) {
  return m.devices().video.traits().cursorShape;
}

// The console's time of day is a time source: an unchanged reading waits for the next tick.
uint32_t ReadTicks(Machine& m) {
  auto& d = m.devices();
  NoteOtherWork(m);  // the program may act on any tick it reads
  SyncTicks(m);
  uint32_t ticks = d.mem.GetDword(bda::kTickCount);
  if (d.consoleTimeSeen == d.syncedTick) {  // the next reading will be the next tick's
    m.Idle({NextTickUs(m), KeyRead::None});
    SyncTicks(m);
  } else {
    d.consoleTimeSeen = d.syncedTick;
  }
  return ticks;
}

}  // namespace

void Console::SelectTextMode() {
  Regs r;
  r.ax = machine_.devices().video.traits().biosMode;
  machine_.Interrupt(0x10, r);
}

void Console::SetColors(int foreground, int background, int border) {
  state_->foreground = foreground & 31;
  state_->background = background & 7;
  if (border < 0) return;
  Regs r;
  if (machine_.devices().video.traits().bios >= VideoBios::Ega) {
    r.ax = 0x1001;
    r.bx = static_cast<uint16_t>((border & 15) << 8);
  } else {
    r.ax = 0x0B00;
    r.bx = static_cast<uint16_t>(border & 15);
  }
  machine_.Interrupt(0x10, r);
}

void Console::ClearScreen() {
  auto& mem = machine_.devices().mem;
  Regs r;
  r.ax = 0x0600;
  r.bx = static_cast<uint16_t>(Attribute(state_->foreground, state_->background) << 8);
  r.cx = 0;
  r.dx = static_cast<uint16_t>(((kRows - 1) << 8) | ((mem.GetWord(bda::kColumns) - 1) & 0xFF));
  machine_.Interrupt(0x10, r);
  LocateCursor(1, 1);
}

void Console::LocateCursor(int row, int column) {
  Regs r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = static_cast<uint16_t>(((row - 1) << 8) | ((column - 1) & 0xFF));
  machine_.Interrupt(0x10, r);
}

void Console::SetCursorVisible(bool visible) {
  Regs r;
  r.ax = 0x0100;
  r.cx = visible ? VisibleShape(machine_) : 0x2000;
  machine_.Interrupt(0x10, r);
}

std::string Console::ReadKeyNoWait() {
  auto& d = machine_.devices();
  ++d.activity;
  NotePoll(machine_);
  uint16_t key = 0;
  for (;;) {
    if (!KeyBufferPop(machine_, key)) {
      KeyboardEmpty(machine_, KeyRead::NoWait);
      if (!KeyBufferPop(machine_, key)) return "";
    }
    if (key != 0x0000) break;  // the Ctrl-Break word is no key to the program
  }
  uint8_t ch = LowByte(key), scan = HighByte(key);
  if (ch == 0x00 || (ch == 0xE0 && scan != 0))
    return std::string(1, '\0') + static_cast<char>(scan);
  return std::string(1, static_cast<char>(ch));
}

namespace {

// The wait for a tone still sounding, once the clock was read before its end: out of line, since
// the reel clicks, a few hundred a spin, rarely find one. The clock is read as often as before.
[[gnu::noinline]] void WaitForToneEnd(Machine& m, uint64_t toneEndUs) {
  do {
    m.Idle(IdleRequest{toneEndUs, KeyRead::None});
  } while (m.devices().clock.Now() < toneEndUs);
}

}  // namespace

void Console::Sound(uint32_t frequencyHz, double durationTicks) {
  auto& d = machine_.devices();
  ++d.activity;
  if (!(durationTicks > 0)) durationTicks = 0;
  State& s = *state_;
  if (durationTicks != s.askedTicks) {
    s.askedTicks = durationTicks;
    s.ticks = static_cast<uint32_t>(RoundToWhole(std::min(durationTicks, 1e9)));
    s.us = static_cast<uint64_t>(durationTicks * 65536e6 / kTimerInputHz);
  }
  const uint32_t ticks = s.ticks;
  const uint64_t us = s.us;
  // A tone asked for while the previous one still sounds waits for it to end, as the runtime's
  // foreground sound did, so two tones in a row are both heard in full.
  if (d.clock.Now() < s.toneEndUs) WaitForToneEnd(machine_, s.toneEndUs);
  StartTone(machine_, us > 0 ? frequencyHz : 0, ticks, us);
  s.toneEndUs = d.clock.Now() + us;
}

double Console::SecondsSinceMidnight() {
  uint32_t ticks = ReadTicks(machine_);
  return std::floor(ticks * 8640000.0 / kTicksPerDay) / 100.0;
}

std::string Console::TimeText() {
  uint32_t ticks = ReadTicks(machine_);
  auto seconds = static_cast<uint32_t>(uint64_t{ticks} * 86400 / kTicksPerDay);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600 % 24, seconds / 60 % 60,
                seconds % 60);
  return text;
}

void Console::Randomize(double seed) {
  uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  // SplitMix64 of the seed folded into the state: the same seed after the same history gives
  // the same sequence, and seeding never throws away what the state already holds.
  uint64_t z = bits + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  state_->rng ^= z ^ (z >> 31);
}

float Console::Random() {
  // PCG32 (XSH RR): 64-bit state, 32-bit output; 24 bits make the float on [0, 1).
  uint64_t old = state_->rng;
  state_->rng = old * 6364136223846793005ULL + 1442695040888963407ULL;
  auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  auto rot = static_cast<uint32_t>(old >> 59);
  uint32_t out = (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  return static_cast<float>(out >> 8) * (1.0f / 16777216.0f);
}

// --- Files ---------------------------------------------------------------------------------

int Console::OpenForInput(std::string_view dosName) {
  FileOperationPoint(machine_);
  auto name = NormalizeDosName(dosName);
  if (!name) return 0;
  auto& clock = machine_.devices().clock;
  Disk& disk = *machine_.devices().disk;
  std::FILE* f = nullptr;
  if (clock.recorder == nullptr && clock.replay == nullptr) {
    const std::optional<HostEntry> entry = disk.Find(*name);
    if (!entry || !DiskAccess(machine_, DiskOp::Read)) return 0;
    f = disk.Open(*entry, "rb");
  } else {
    // Recorded, the program reads the bytes that go into the record; replayed, the record's.
    InputEvent file{InputKind::FileRead, clock.steps, clock.us, 0, 0, 0, 0, *name, {}};
    if (clock.replay != nullptr) {
      file = RecordedAnswer(machine_, InputKind::FileRead);
    } else {
      const std::optional<HostEntry> entry = disk.Find(*name);
      file.c = entry.has_value();
      if (entry && entry->directory) {
        file.a = 1;  // opens, and reads as empty
      } else if (std::FILE* host = entry ? disk.Open(*entry, "rb") : nullptr) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, host)) > 0;)
          file.bytes.append(buffer, n);
        file.a = std::ferror(host) == 0;
        std::fclose(host);
      }
      clock.recorder->Input(file);
    }
    if (file.c == 0 || !DiskAccess(machine_, DiskOp::Read) || file.a == 0) return 0;
    f = MemoryFile(file.bytes);
  }
  if (!f) return 0;
  int n = state_->nextFile++;
  state_->files[n].file = f;
  return n;
}

int Console::OpenForOutput(std::string_view dosName) {
  FileOperationPoint(machine_);
  auto name = NormalizeDosName(dosName);
  if (!name) return 0;
  if (!DiskAccess(machine_, DiskOp::Create)) return 0;
  Disk& disk = *machine_.devices().disk;
  const std::optional<HostEntry> entry = disk.Find(*name);
  State::OpenFile file;
  file.output = true;
  while (!disk.OpenOutput(entry, *name, file.out)) {
    // A name in the way, or a read-only file, is no disk error a retry could clear: the program
    // sees the access denied, and the cause is told when it ends.
    if (file.out.inTheWay || file.out.readOnly) {
      NoteHostFault(machine_, file.out.cause);
      return 0;
    }
    if (!RetryRefusedWrite(machine_, errno)) return 0;
  }
  file.out.sync = machine_.config().syncFiles;
  int n = state_->nextFile++;
  state_->files[n] = std::move(file);
  return n;
}

std::optional<std::string> Console::ReadLine(int file) {
  FileOperationPoint(machine_);
  auto it = state_->files.find(file);
  if (it == state_->files.end() || it->second.output) return std::nullopt;
  if (it->second.damaged) return std::nullopt;
  // The file as a source of bytes for the runtime's rules of lines (pc/text_lines.h).
  struct FileBytes {
    std::FILE* f;
    int Get() { return std::fgetc(f); }
    void Unget(int c) { std::ungetc(c, f); }
    void SkipToEnd() { std::fseek(f, 0, SEEK_END); }
    bool Failed() const { return std::ferror(f) != 0; }
  } bytes{it->second.file};
  return NextTextLine(bytes, it->second.damaged);
}

bool Console::WriteLine(int file, std::string_view text) {
  FileOperationPoint(machine_);
  auto it = state_->files.find(file);
  if (it == state_->files.end() || !it->second.output) return false;
  auto& f = it->second;
  if (!DiskAccess(machine_, DiskOp::Write)) {
    f.failed = f.diskFull = true;
    return false;
  }
  if (auto& faults = machine_.devices().dos.faults; faults.writeFails > 0) {
    --faults.writeFails;
    f.failed = true;
    return false;
  }
  std::FILE* out = f.out.file;
  bool ok =
      std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fputs("\r\n", out) >= 0;
  if (!ok) f.failed = true;
  return ok;
}

bool Console::Close(int file) {
  FileOperationPoint(machine_);
  auto it = state_->files.find(file);
  if (it == state_->files.end()) return false;
  bool ok = !it->second.failed;
  // A file that found the disk full uses up one injected full-disk fault.
  auto& faults = machine_.devices().dos.faults;
  if (it->second.diskFull && faults.diskFull > 0) --faults.diskFull;
  if (it->second.output) {
    // What was written takes the old file's place only when all of it was written.
    Disk& disk = *machine_.devices().disk;
    if (ok) {
      ok = disk.FinishOutput(it->second.out);
    } else {
      disk.AbandonOutput(it->second.out);
    }
  } else if (std::fclose(it->second.file) != 0) {
    ok = false;
  }
  state_->files.erase(it);
  return ok;
}

bool Console::DeleteFile(std::string_view dosName) {
  FileOperationPoint(machine_);
  auto name = NormalizeDosName(dosName);
  if (!name) return false;
  Disk& disk = *machine_.devices().disk;
  const std::optional<HostEntry> entry = disk.Find(*name);
  if (!entry || !DiskAccess(machine_, DiskOp::Delete)) return false;
  if (entry->directory) return false;
  return disk.Remove(*entry);
}

}  // namespace pc
