#pragma once
// Terminal input bytes to PC keyboard key words and mouse reports.
//
// A terminal sends a key as one byte, a UTF-8 character, or an escape sequence whose form
// depends on the terminal (xterm and its followers, the Linux console, rxvt) and on modifiers.
// The decoder knows the common forms whatever TERM says, so a wrong TERM still gives the keys;
// a sequence it does not know is swallowed whole rather than read as Esc plus letters. Esc
// followed by a character is that character with Alt, and Alt-1 .. Alt-0 stand for F1 .. F10
// for terminals that keep a function key for themselves. A terminal that sends Alt by setting
// bit 7 (stock xterm) gives the same keys: Alt-1 arrives as U+00B1, or as the byte B1h
// without UTF-8. The terminal's replies to questions (ESC P 1 + r ... ESC \, ESC P 1 $ r ...,
// ESC [ ? ... c) are told apart from keys whenever they arrive, however late.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace frontends {

// A mouse report: which button changed (or moved), where (0-based cell).
struct MouseReport {
  enum class Action : uint8_t { Press, Release, Motion };
  Action action = Action::Press;
  uint8_t button = 0;  // 0 left, 1 middle, 2 right; for a Release of the old encoding: 3
  int row = 0, column = 0;
  bool operator==(const MouseReport&) const = default;
};

struct TerminalEvent {
  // Reply: the terminal's answer to a question the host asked it (a capability, a setting, its
  // device attributes), never a key.
  enum class Kind : uint8_t { Nothing, Key, Mouse, Reply };
  Kind kind = Kind::Nothing;  // Nothing: the bytes were swallowed
  uint16_t keyWord = 0;
  MouseReport mouse;
  std::string reply;  // the whole reply, from its Esc on
  bool operator==(const TerminalEvent&) const = default;
};

struct Decoded {
  size_t consumed = 0;  // 0: the bytes so far may start a longer sequence; wait for more
  TerminalEvent event;
};

// An extra sequence from the terminal's own description, tried before the built-in forms.
struct KnownSequence {
  std::string sequence;
  uint16_t keyWord;
};

// Decodes the event at the start of bytes (which is not empty). complete = true when no more
// bytes are coming soon (the escape delay passed): an Esc alone is then the Esc key, and an
// unfinished sequence is swallowed. utf8 = false: every byte is one character.
Decoded DecodeInput(std::string_view bytes, bool complete,
                    std::span<const KnownSequence> extra = {}, bool utf8 = true);

}  // namespace frontends
