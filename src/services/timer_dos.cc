// Waits on the time of day and the interval timer, the key wait, facts about the machine, and
// the file and drive tests. The drive tests put a critical-error handler of their own on
// INT 24h for the length of one DOS call, so DOS never stops the program with its prompt.
#include <algorithm>
#include <cstddef>

#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

namespace {

using SA = ServiceAccess;

constexpr uint16_t kFileExists = 0x50;  // DOS error: create-new found the file there
constexpr uint8_t kCtrlBreakVector = 0x1B;
constexpr uint8_t kCriticalErrorVector = 0x24;

// Puts one of the library's handlers on an interrupt vector for as long as it lives (one key
// wait, one DOS call), then gives the vector back what it held, on every way out.
class HandlerOnVector {
 public:
  HandlerOnVector(pc::Machine& m, uint8_t vector, uint16_t segment, uint16_t offset)
      : m_(m), vector_(vector), saved_(SA::GetVector(m, vector)) {
    SA::SetVector(m, vector, {segment, offset});
  }
  ~HandlerOnVector() { SA::SetVector(m_, vector_, saved_); }
  HandlerOnVector(const HandlerOnVector&) = delete;
  HandlerOnVector& operator=(const HandlerOnVector&) = delete;

 private:
  pc::Machine& m_;
  uint8_t vector_;
  pc::FarPtr saved_;
};

uint32_t TickCount(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x0000;
  m.Interrupt(0x1A, r);
  return (static_cast<uint32_t>(r.cx) << 16) | r.dx;
}

pc::Regs Dos(pc::Machine& m, pc::Regs r) {
  m.Interrupt(0x21, r);
  return r;
}

// DOS function 4Eh (find first) on the name at nameOffset in the data segment, for entries
// with the given attribute bits: true when one matches.
bool FindFirst(pc::Machine& m, uint16_t nameOffset, uint16_t attributes) {
  pc::Regs r;
  r.ax = 0x4E00;
  r.cx = attributes;
  r.ds = m.dataSegment();
  r.dx = nameOffset;
  return !Dos(m, r).carry;
}

// A drive letter and a colon in front of name, or name alone for the current drive.
std::string OnDrive(std::string_view drive, std::string_view name) {
  std::string path;
  if (!drive.empty()) {
    path += drive[0];
    path += ':';
  }
  path += name;
  return path;
}

}  // namespace

void ServiceAccess::RegisterHandlers(ServiceLibrary& lib) {
  if (lib.handlersRegistered_) return;
  pc::Machine& m = lib.machine_;
  auto ignoring = [&m](int& cell) {
    return [&m, &cell](pc::Regs& r) {
      m.EnableInterrupts();
      cell = 0;
      r.setAl(0);  // ignore the error
    };
  };
  pc::FarPtr p = m.RegisterHandler(ignoring(lib.driveReadyResult_));
  lib.driveReadyHandlerSeg_ = p.segment, lib.driveReadyHandlerOff_ = p.offset;
  p = m.RegisterHandler(ignoring(lib.driveWritableResult_));
  lib.driveWritableHandlerSeg_ = p.segment, lib.driveWritableHandlerOff_ = p.offset;
  p = m.RegisterHandler([&lib](pc::Regs& r) {
    int code = r.di & 0xFF;
    lib.callInterruptCode_ = code == 0 ? 0xFF : code;
    r.setAl(3);  // fail the DOS call
  });
  lib.callInterruptHandlerSeg_ = p.segment, lib.callInterruptHandlerOff_ = p.offset;
  p = m.RegisterHandler([](pc::Regs&) {});  // Ctrl-Break: return at once
  lib.ctrlBreakHandlerSeg_ = p.segment, lib.ctrlBreakHandlerOff_ = p.offset;
  lib.handlersRegistered_ = true;
}

void ServiceLibrary::WaitSeconds(int seconds) {
  int extra = seconds < 5 ? 0 : (seconds / 5) & 0xFF;
  long ticks = static_cast<long>(seconds) * 18 + extra;
  uint32_t start = TickCount(machine_);
  if (ticks <= 0) return;
  // The count restarts at 0 at midnight, so the wait counts the ticks gone by instead of
  // comparing with a target that may lie past the restart.
  while (true) {
    uint32_t now = TickCount(machine_);
    uint32_t elapsed = now >= start ? now - start : now + pc::kTicksPerDay - start;
    if (elapsed >= static_cast<uint32_t>(ticks)) return;
  }
}

void ServiceLibrary::WaitTicks(int ticks) {
  if (ticks <= 0) return;
  // The reading that ends one tick's wait is the starting value of the next.
  uint8_t seen = machine_.Peek(0x40, 0x6C);
  for (int i = 0; i < ticks; ++i) {
    uint8_t now;
    while ((now = machine_.Peek(0x40, 0x6C)) == seen) {
    }
    seen = now;
  }
}

void ServiceLibrary::DelayMicroseconds(uint16_t microseconds) {
  if (microseconds > 27500) return;
  pc::Machine& m = machine_;
  uint32_t count = static_cast<uint32_t>(microseconds) * 25 / 21;
  m.Out(0x61, m.In(0x61) & 0xFE);  // channel 2 gate off, speaker data as it was
  m.DisableInterrupts();
  m.Out(0x43, 0xB0);  // channel 2, low then high byte, mode 0
  m.Out(0x42, static_cast<uint8_t>(count & 0xFF));
  m.Out(0x42, static_cast<uint8_t>(count >> 8));
  m.Out(0x43, 0x36);  // channel 0 back to the standard divisor 65536
  m.Out(0x40, 0x00);
  m.Out(0x40, 0x00);
  m.EnableInterrupts();
  m.Out(0x61, m.In(0x61) | 0x01);  // gate on: channel 2 counts down
  // A timer that does not count would hold the loop for ever: no delay lasts longer than
  // twice the longest one accepted, nor more than a generous number of polls.
  const uint64_t giveUpUs = m.nowUs() + 2 * 27500;
  // Channel 2 latched and read until the counter has passed 0.
  m.PollTimerCount(0x80, 0x8000, 0x8000, 10'000'000, giveUpUs);
}

void ServiceLibrary::WaitKey(int cursorShape, int page, int row, int column, int& shiftFlags,
                             int& scanCode, int& charCode) {
  pc::Machine& m = machine_;
  SA::RegisterHandlers(*this);
  const HandlerOnVector ctrlBreak(m, kCtrlBreakVector, ctrlBreakHandlerSeg_, ctrlBreakHandlerOff_);

  bool enhanced = m.Peek(0x40, 0x96) & 0x10;
  uint16_t readFn = enhanced ? 0x1000 : 0x0000;
  uint16_t peekFn = enhanced ? 0x1100 : 0x0100;

  SA::SetCursorPosition(m, page, row, column);
  SA::SetCursorShape(m, static_cast<uint16_t>(cursorShape));

  // Keys typed before the wait are dropped.
  while (true) {
    pc::Regs peek;
    peek.ax = peekFn;
    m.Interrupt(0x16, peek);
    if (peek.zero) break;
    pc::Regs drop;
    drop.ax = readFn;
    m.Interrupt(0x16, drop);
  }
  pc::Regs key;
  key.ax = readFn;
  m.Interrupt(0x16, key);
  pc::Regs shift;
  shift.ax = 0x0200;
  m.Interrupt(0x16, shift);

  SA::SetCursorShape(m, 0x1600);  // start line 22, end line 0: hidden

  shiftFlags = shift.al();
  scanCode = key.ah();
  charCode = key.al();
}

void ServiceLibrary::GetEquipment(int& printers, int& gamePort, int& serialPorts, int& floppyDrives,
                                  int& initialVideoMode, int& memoryKB, int& coprocessor) {
  pc::Regs r;
  machine_.Interrupt(0x11, r);
  uint16_t w = r.ax;
  printers = (w >> 14) & 3;
  gamePort = (w >> 12) & 1;
  serialPorts = (w >> 9) & 7;
  floppyDrives = (w & 1) ? ((w >> 6) & 3) + 1 : 0;
  initialVideoMode = (w >> 4) & 3;
  memoryKB = machine_.PeekWord(0x40, 0x13);
  coprocessor = (w >> 1) & 1;
}

int ServiceLibrary::GetDosVersion() {
  pc::Regs r;
  r.ax = 0x3000;
  r = Dos(machine_, r);
  return r.al() * 100 + r.ah();
}

uint32_t ServiceLibrary::GetFreeDiskSpace(std::string_view drive) {
  int number = 0;
  if (!drive.empty()) {
    int c = static_cast<uint8_t>(drive[0]);
    if (c >= 0x61) c -= 0x20;
    number = c - 0x40;
  }
  pc::Regs r;
  r.ax = 0x3600;
  r.setDl(static_cast<uint8_t>(number));
  r = Dos(machine_, r);
  if (r.ax == 0xFFFF) return 0;  // DOS does not know the drive: nothing can be written there
  uint64_t bytes = static_cast<uint64_t>(r.ax) * r.bx * r.cx;
  return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

bool ServiceLibrary::FileExists(std::string_view fileName) {
  pc::Machine& m = machine_;
  SA::SetDta(m, fileExistsDta_);
  if (fileName.empty() || fileName.size() > 64) return false;
  SA::PutName(*this, fileName);
  return FindFirst(m, nameBuffer_, 0x27);  // read-only, hidden, system, archive
}

bool ServiceLibrary::FileReadOnly(std::string_view fileName) {
  if (!FileExists(fileName)) return false;
  constexpr uint16_t kAttribute = 0x15;  // the found entry's attribute byte in the DTA
  return (machine_.Peek(machine_.dataSegment(),
                        static_cast<uint16_t>(fileExistsDta_ + kAttribute)) &
          0x01) != 0;
}

bool ServiceLibrary::DriveReady(std::string_view drive) {
  pc::Machine& m = machine_;
  SA::RegisterHandlers(*this);
  driveReadyResult_ = -1;
  const HandlerOnVector criticalError(m, kCriticalErrorVector, driveReadyHandlerSeg_,
                                      driveReadyHandlerOff_);
  SA::PutName(*this, OnDrive(drive.substr(0, std::min<size_t>(drive.size(), 1)), "*.*"));
  SA::SetDta(m, driveReadyDta_);
  FindFirst(m, nameBuffer_, 0);  // found or not does not matter, only a critical error does
  return driveReadyResult_ != 0;
}

bool ServiceLibrary::DriveWritable(std::string_view drive) {
  pc::Machine& m = machine_;
  SA::RegisterHandlers(*this);
  driveWritableResult_ = -1;
  const HandlerOnVector criticalError(m, kCriticalErrorVector, driveWritableHandlerSeg_,
                                      driveWritableHandlerOff_);
  std::string_view letter = drive.substr(0, std::min<size_t>(drive.size(), 1));

  // A file of the user's, or a link planted there, may already carry the probe name: the probe
  // is made with DOS's create-new (5Bh), which touches nothing that stands under the name, and
  // then takes the first of a few other names that is free.
  bool made = false;
  for (int i = 0; i < 100 && !made && driveWritableResult_ != 0; ++i) {
    const std::string probe =
        OnDrive(letter, i == 0 ? std::string("LIKE-WOW.MAN")
                               : "LIKE-WOW.M" + std::to_string(i / 10) + std::to_string(i % 10));
    SA::PutName(*this, probe);
    pc::Regs r;
    r.ax = 0x5B00;
    r.cx = 0x20;  // archive
    r.ds = m.dataSegment();
    r.dx = nameBuffer_;
    r = Dos(m, r);
    if (r.carry && r.ax == kFileExists) continue;
    if (r.carry) break;
    made = true;
    pc::Regs close;
    close.ax = 0x3E00;
    close.bx = r.ax;
    Dos(m, close);
    SA::PutName(*this, probe);
    pc::Regs del;
    del.ax = 0x4100;
    del.ds = m.dataSegment();
    del.dx = nameBuffer_;
    Dos(m, del);
  }
  if (!made) driveWritableResult_ = 0;  // no free name, or the drive failed
  return driveWritableResult_ != 0;
}

std::string ServiceLibrary::FormatClock(int32_t seconds) {
  int64_t s = seconds < 0 ? -static_cast<int64_t>(seconds) : seconds;
  uint32_t hours = static_cast<uint32_t>(s / 3600) & 0xFFFF;
  int64_t rest = s % 3600;
  uint32_t fields[3] = {hours, static_cast<uint32_t>(rest / 60), static_cast<uint32_t>(rest % 60)};
  std::string text;
  for (int i = 0; i < 3; ++i) {
    uint32_t v = fields[i] & 0xFF;
    if (i > 0) text += ':';
    text += static_cast<char>(0x30 + v / 10);
    text += static_cast<char>(0x30 + v % 10);
  }
  return text;
}

int32_t ServiceLibrary::ParseClock(std::string_view clockText) {
  size_t i = 0;
  // A character past the end of a short text counts as "0".
  auto at = [&](size_t k) -> int { return k < clockText.size() ? clockText[k] : '0'; };
  auto digit = [&]() {
    int c = at(i);
    if (c == ':') c = at(++i);
    ++i;
    return c - 0x30;
  };
  int32_t field[3];
  for (int32_t& f : field) {
    int tens = digit();
    f = 10 * tens + digit();
  }
  return field[0] * 3600 + field[1] * 60 + field[2];
}

void ServiceLibrary::CallInterrupt(int& error, int interruptNumber, int& es, int& si, int& di,
                                   int& ah, int& al, int& bh, int& bl, int& ch, int& cl, int& dh,
                                   int& dl) {
  pc::Machine& m = machine_;
  SA::RegisterHandlers(*this);
  error = 0;
  callInterruptCode_ = 0;
  const HandlerOnVector criticalError(m, kCriticalErrorVector, callInterruptHandlerSeg_,
                                      callInterruptHandlerOff_);

  auto byte = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
  pc::Regs r;
  r.setAh(byte(ah)), r.setAl(byte(al));
  r.setBh(byte(bh)), r.setBl(byte(bl));
  r.setCh(byte(ch)), r.setCl(byte(cl));
  r.setDh(byte(dh)), r.setDl(byte(dl));
  r.si = static_cast<uint16_t>(si);
  r.di = static_cast<uint16_t>(di);
  r.es = es == -1 ? m.dataSegment() : static_cast<uint16_t>(es);
  r.ds = m.dataSegment();
  r.carry = false;
  m.Interrupt(static_cast<uint8_t>(interruptNumber), r);

  if (callInterruptCode_ != 0) {
    error = callInterruptCode_;
    r.ax = static_cast<uint16_t>(callInterruptCode_);
  } else if (r.carry) {
    r.setAh(1);
    error = r.ax;
  }
  ah = r.ah(), al = r.al(), bh = r.bh(), bl = r.bl();
  ch = r.ch(), cl = r.cl(), dh = r.dh(), dl = r.dl();
  si = r.si, es = r.es, di = r.di;
}

void ServiceLibrary::FillSequence(std::span<int> array, int start, int count) {
  // A count beyond the array fills the array and stops there.
  size_t n = std::min(array.size(), static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < n; ++i) array[i] = static_cast<int16_t>(start + static_cast<int>(i));
}

}  // namespace doralu
