#pragma once
// The seam between the emulated PC and the host: what the machine offers a front end
// (screen, a change counter, input, time) and what a front end supplies (presenting, waiting
// for input, sound). The terminal, window and headless front ends implement Host; nothing
// else knows which one runs.

#include <array>
#include <cstdint>

#include "pc/config.h"

namespace pc {

class Machine;

struct Cell {
  uint8_t ch = 0x20;    // code page 437
  uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink or bright background
  bool operator==(const Cell&) const = default;
};

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// The active display page as the adapter shows it, with the mouse pointer already drawn into
// the cells (the driver's software pointer lives in video memory, as on a PC).
struct TextScreen {
  std::array<std::array<Cell, kColumns>, kRows> cells{};
  int cursorRow = 0, cursorColumn = 0;     // 0-based
  uint8_t cursorStart = 6, cursorEnd = 7;  // scan lines; start > end or bit 5 of start hides
  bool cursorVisible = true;               // derived from the shape as a PC shows it
  bool blinkEnabled = true;                // false: attribute bit 7 is a bright background
  uint8_t borderColor = 0;                 // overscan colour 0..15
  Adapter adapter = Adapter::Vga;
  bool operator==(const TextScreen&) const = default;
};

// The keyboard read that found nothing waiting at an idle point.
enum class KeyRead : uint8_t {
  None,      // not a keyboard poll (a time source or a port did not change)
  Peek,      // INT 16h AH=01h/11h: a key delivered now would be flushed as type-ahead
  NoWait,    // the console's read without waiting
  Blocking,  // INT 16h AH=00h/10h
};

inline constexpr uint64_t kNever = UINT64_MAX;

struct IdleRequest {
  // Emulated moment the polled source can next change. On a live clock a program that has only
  // polled its input for a while (the Setup menu's loop) asks with kNever at a keyboard check
  // or a mouse query: nothing it sees changes before input comes.
  uint64_t wakeAtUs = kNever;
  KeyRead keyRead = KeyRead::None;
  // The program is computing, not polling: a live clock got ahead of the host's and waits
  // until wakeAtUs. The host shows the screen meanwhile.
  bool computing = false;
};

// A tone on the speaker: it starts when the program asks for it and plays while it goes on. A
// new tone cuts short the one playing; frequency 0 silences the speaker. A tone the program
// switches on through the ports plays until switched off (durationUs = kNever).
struct Tone {
  uint32_t frequencyHz = 0;    // as the timer chip gives it: 1 193 182 / divisor
  uint32_t durationTicks = 0;  // clock ticks of 1/18.2 s
  uint64_t startUs = 0;        // emulated time
  uint64_t durationUs = 0;
};

// Mouse buttons as the driver's state mask has them.
enum MouseButton : uint8_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// What a front end supplies. All calls come from the program's one thread.
class Host {
 public:
  virtual ~Host() = default;
  // The program polled something that has not changed, or reads an empty keyboard. The host
  // presents the screen if it changed, delivers any input (Machine::PressKey, MoveMouse), and
  // then lets time pass: a live host sleeps until input arrives or wakeAtUs comes; a headless
  // host advances the simulated clock. Throwing PowerOff ends the program.
  virtual void Idle(Machine& machine, const IdleRequest& request) = 0;
  virtual void PlayTone(const Tone& tone) = 0;
  // On a simulated clock, the program is about to spend processor time (a reel step): a host
  // that records the screen sees it as drawn so far. No input or time passes here.
  virtual void Computing(Machine& machine) { (void)machine; }

  // Whether the machine makes the calls of PlayTone and Computing at all (a reel step makes one
  // of each): a host with no use for them now says so, and they are skipped.
  bool hearsTones() const { return hearsTones_; }
  bool hearsComputing() const { return hearsComputing_; }

 protected:
  bool hearsTones_ = true;
  bool hearsComputing_ = true;
};

// Thrown out of Host::Idle to switch the machine off (script used up, window closed, signal).
struct PowerOff {
  int exitCode = 0;
};

}  // namespace pc
