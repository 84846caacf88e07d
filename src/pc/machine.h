#pragma once
// The emulated IBM PC the system runs on: 1 MiB of real-mode memory (interrupt vectors, BIOS
// data area, video memory), the video, keyboard, time-of-day, DOS and mouse services, the ports
// (CRT status, Hercules and CGA control, interval timer, port 61h), the clock and the speaker,
// plus the console facilities a period runtime library gave its programs.
//
// The system's own code reaches it only through this class (and Console). A front end sees it
// through the host side of the interface below and through Host (pc/host.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/host.h"
#include "pc/input_log.h"
#include "pc/regs.h"

namespace pc {

class Console;
class LiveClock;

// Pace of a period PC where the program spends processor time rather than waiting.
inline constexpr uint64_t kCountingLoopIterationUs = 10;  // one empty FOR..NEXT iteration
inline constexpr uint64_t kReelStepUs = 2500;             // one reel's screen step of a spin

inline constexpr uint32_t kTimerInputHz = 1193182;
inline constexpr uint32_t kTicksPerDay = 0x1800B0;

class Machine {
 public:
  explicit Machine(MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const;

  // --- What the program sees --------------------------------------------------------------
  // Memory, by linear address (wraps at 1 MiB) or segment:offset. Video memory exists only
  // where the adapter has it; elsewhere in A0000h-BFFFFh reads give FFh and writes are lost.
  uint8_t ReadByte(uint32_t linear);
  uint16_t ReadWord(uint32_t linear);
  void WriteByte(uint32_t linear, uint8_t value);
  void WriteWord(uint32_t linear, uint16_t value);
  // Blocks of bytes from linear on, read or left as that many ReadByte or WriteByte calls in a
  // row would, in one step: a block of video memory counts as one change of the screen and one
  // piece of the program's activity. MoveBlock and FillBlock take rows of bytes, stride apart (a
  // rectangle of the screen): MoveBlock gives each byte of the rows at `to` what the byte at the
  // same place of the rows at `from` held before the move (the two may overlap), FillBlock writes
  // word (low byte first) over and over.
  void ReadBlock(uint32_t linear, std::span<uint8_t> out);
  void WriteBlock(uint32_t linear, std::span<const uint8_t> bytes);
  void MoveBlock(uint32_t from, uint32_t to, uint32_t bytes, uint32_t rows = 1,
                 uint32_t stride = 0);
  void FillBlock(uint32_t linear, uint16_t word, uint32_t bytes, uint32_t rows = 1,
                 uint32_t stride = 0);
  uint8_t Peek(uint16_t segment, uint16_t offset) {
    return ReadByte(FarPtr{segment, offset}.linear());
  }
  uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    return ReadWord(FarPtr{segment, offset}.linear());
  }
  void Poke(uint16_t segment, uint16_t offset, uint8_t value) {
    WriteByte(FarPtr{segment, offset}.linear(), value);
  }
  void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    WriteWord(FarPtr{segment, offset}.linear(), value);
  }

  // INT n. The vector table decides who answers: the machine's own BIOS, DOS or mouse driver
  // service, or a handler the program installed (RegisterHandler).
  void Interrupt(uint8_t vector, Regs& regs);

  // IN / OUT. A port nobody answers reads FFh.
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  // A polling loop of IN: reads port until (value & mask) == want, at most limit times; false
  // when the limit ran out. The same emulated time and device state as the loop, in one step.
  bool PollPort(uint16_t port, uint8_t mask, uint8_t want, uint32_t limit);
  // A loop that latches a timer channel's count and reads it, low byte then high byte (OUT 43h
  // with latchCommand, then IN twice from the channel's port), until (count & mask) == want:
  // at most limit times, while the time is before untilUs. The same emulated time and device
  // state as the loop, in one step. False when the limit or the time ran out.
  bool PollTimerCount(uint8_t latchCommand, uint16_t mask, uint16_t want, uint32_t limit,
                      uint64_t untilUs);
  // Polls port until bit is clear, then until it is set (at most limit reads each): the next
  // rising edge of bit, such as the start of a retrace. False when either limit ran out.
  bool WaitForPortEdge(uint16_t port, uint8_t bit, uint32_t limit);
  // count edge waits one after the other, in one step: the emulated time and device state of
  // count calls of WaitForPortEdge with nothing in between. False when any limit ran out.
  bool WaitForPortEdges(uint16_t port, uint8_t bit, uint32_t limit, uint32_t count);
  // The same count edge waits with between(context) run at the moment the first of them ends: a
  // run of guarded accesses made as one, whose first access waits for its own retrace and whose
  // others' waits are taken together after it. between reads and writes memory; should it take
  // time, the other waits start where it ended.
  using Between = void (*)(void* context);
  bool WaitForPortEdgesAround(uint16_t port, uint8_t bit, uint32_t limit, uint32_t count,
                              Between between, void* context);

  // CLI / STI. The flag is all the machine keeps: no device interrupts the program.
  void DisableInterrupts() { interruptsEnabled_ = false; }
  void EnableInterrupts() { interruptsEnabled_ = true; }

  // A routine of the program's own that can be put into the vector table (a critical-error
  // handler, an inert Ctrl-Break handler). The returned address is unique to it (16 384 of
  // them; beyond, std::length_error).
  FarPtr RegisterHandler(std::function<void(Regs&)> handler);

  // The segment of the program's own data (buffers for DOS calls, ES = -1 of CallInterrupt).
  uint16_t dataSegment() const;
  // A buffer of its own in the program's data segment, for the life of the machine (a DOS name,
  // a disk transfer area). Offsets below 100h are never handed out; when the segment is used up,
  // std::length_error.
  FarPtr AllocateData(uint16_t bytes);

  // Charges emulated time the program spent computing (see kCountingLoopIterationUs).
  void Spend(uint64_t microseconds);
  // Emulated microseconds since power-on.
  uint64_t nowUs() const;

  Console& console();

  // --- What the host sees -----------------------------------------------------------------
  void SetHost(Host* host);
  // The active page as shown, with the mouse pointer drawn in.
  void Snapshot(TextScreen& out) const;
  // Grows whenever anything a front end shows may have changed (cells, cursor, mode, blink).
  uint64_t screenVersion() const;
  // The emulated moment of the first change since the last call (kNever when none): how long
  // a change waited before a front end showed it.
  uint64_t TakeScreenChangeUs();
  // A key word into the BIOS type-ahead buffer: scan code in the high byte, character in the
  // low byte. A full buffer drops it, as the BIOS does (and beeps).
  void PressKey(uint16_t keyWord);
  void SetShiftFlags(uint8_t flags);  // BIOS data area 417h
  // Pointer position in the driver's virtual coordinates (8 x 8 per text cell) and the buttons
  // now held (MouseButton bits). Every press and release edge updates the press counts.
  void MoveMouse(int x, int y, uint8_t buttons);
  // Emulated time of day in seconds since midnight, with fractions. Like a BIOS read of the
  // time, it folds the elapsed ticks into the tick count first (and notes a midnight passed).
  double secondsSinceMidnight();

  // Ctrl-Break: the BIOS empties the type-ahead buffer, calls INT 1Bh and stores key word 0000h.
  void PressCtrlBreak();
  // A recorded input of the host's (a key, Ctrl-Break, the shift flags, the mouse, a jump of
  // the clock within the host's idle), for a replaying host; the others are the machine's own.
  void ApplyInput(const InputEvent& input);
  // The step of pc/input_log.h and the emulated time, both where the host ended the game if it
  // did, and where they are kept (for a recording's last line, written from a signal handler).
  uint64_t inputStep() const;
  uint64_t inputUs() const;
  const uint64_t* inputStepCell() const;
  const uint64_t* emulatedUsCell() const;
  // The host's time as the live clock counts it, and its pause (see pc/live_clock.h): a host
  // that stops showing the game (a hidden page, a stopped process) pauses it, so the game
  // goes on where it stood. Nothing reads it on a simulated clock.
  LiveClock& liveClock();
  // A headless host jumps the simulated clock to us (never backwards); no-op on a live clock.
  void AdvanceTo(uint64_t us);
  ClockMode clockMode() const;
  // The tone the speaker sounds now (nullopt when silent), and the tones played so far, in
  // order (at least the last 1024), for a headless runner that checks what was played.
  std::optional<Tone> CurrentTone() const;
  const std::vector<Tone>& tones() const;
  // What the host refused that the program could see only as a DOS error, such as a directory
  // standing where a file is to be written (which the program takes for a write-protected
  // disk): for a front end to say on standard error when the program has ended.
  const std::vector<std::string>& hostFaults() const;

  // For the devices: an idle point (see Host::Idle). The program polled a source that is
  // unchanged until wakeAtUs, or found the keyboard empty. Without a host the clock just moves
  // to wakeAtUs; a blocking read with no host to deliver a key throws PowerOff{1}. Calls the
  // host makes into the machine during Host::Idle are no idle points themselves.
  void Idle(const IdleRequest& request);

  // Internal to src/pc: the chips and services, defined in pc/devices.h.
  struct Devices;
  Devices& devices() { return *devices_; }

 private:
  std::unique_ptr<Devices> devices_;
  bool interruptsEnabled_ = true;
};

}  // namespace pc
