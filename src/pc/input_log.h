#pragma once
// Everything a host feeds a live PC, as one stream of inputs, so that a live game can be kept
// and played again exactly: the keys and mouse, every jump the live clock makes to catch up
// with the host, and the host disk's answers (the setup file's bytes, what a search found,
// the free space, whether the directory is there and writable).
//
// Each input is placed by the machine's step: a count of the live clock's readings outside the
// host and of the program's idle points. The program does the same between two inputs on a
// replay, so the count places each input at the very point where it came, whatever the host's
// timing was: a replaying machine runs the live code paths with the recorded clock instead of
// the host's (MachineConfig::replay).

#include <cstdint>
#include <string>

namespace pc {

enum class InputKind : uint8_t {
  Key,        // a: the key word put into the BIOS buffer
  CtrlBreak,  //
  Shift,      // a: the shift flags (417h)
  Mouse,      // a, b: the position in virtual coordinates; c: the buttons held
  Jump,       // a: the emulated time the live clock caught up to; b: 1 within the host's idle
  Pause,      // a: 1 paused, 0 running again (the live clock's pause, for the record)
  FileRead,   // text: the file's DOS name; bytes: its contents; a: 1 when there was a file
  Search,     // a: AX, b: carry; bytes: the disk transfer area (43 bytes) a find-first left
  FreeSpace,  // a, b, c, d: AX, BX, CX, DX of the free-space call
  Disk,       // a: 1 when the directory is there; b: 1 when it is writable
};

struct InputEvent {
  InputKind kind = InputKind::Key;
  uint64_t step = 0;  // the machine's step (see above)
  uint64_t us = 0;    // its emulated time, for a reader of the record
  uint64_t a = 0, b = 0, c = 0, d = 0;
  std::string text;
  std::string bytes;
  bool operator==(const InputEvent&) const = default;
};

// Takes each input as the live machine receives it.
class InputRecorder {
 public:
  virtual ~InputRecorder() = default;
  virtual void Input(const InputEvent& event) = 0;
};

// Gives a replaying machine the inputs of a recording, in order.
class InputReplay {
 public:
  virtual ~InputReplay() = default;
  // The next input, or null when the recording is used up.
  virtual const InputEvent* Peek() = 0;
  virtual void Take() = 0;
  // The replay left the recording (an input the run did not ask for where it stands, or the
  // damage of a cut or garbled file): the machine stops, and why is kept for the host to say.
  virtual void Diverged(const std::string& why) = 0;
};

}  // namespace pc
