#pragma once
// The console facilities a period runtime library gave its programs, built on the emulated PC:
// text mode and colours, the cursor, a key read without waiting, tones, the time of day, a
// random generator and sequential text files in the current DOS directory.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

class Machine;

// x rounded to the nearest whole number, halves away from zero, as std::lround gives it: for
// the tones' numbers (a spin asks for some four hundred) without the library call.
inline long RoundToWhole(double x) {
  if (!(x >= 0 && x < 2147483648.0)) return std::lround(x);
  const auto whole = static_cast<long>(x);  // x - whole is exact below 2^31
  return whole + (x - static_cast<double>(whole) >= 0.5 ? 1 : 0);
}

class Console {
 public:
  explicit Console(Machine& machine);
  ~Console();

  // Selects the 80 x 25 text mode (mode 7 on a monochrome adapter, 3 otherwise).
  void SelectTextMode();
  // Colours for later clears: foreground 0..31 (16..31 blink), background 0..7, border 0..15
  // (-1 leaves the border as it is).
  void SetColors(int foreground, int background, int border = -1);
  // Blanks the whole screen in the current colours and homes the cursor.
  void ClearScreen();
  // Cursor position (1-based) on page 0, and whether it shows.
  void LocateCursor(int row, int column);
  void SetCursorVisible(bool visible);

  // Reads a key without waiting: "" when none, one character, or "\0" + scan code for a key
  // whose character code is 0 (or E0h).
  std::string ReadKeyNoWait();

  // Sounds a tone of frequencyHz for durationTicks clock ticks (1/18.2 s) on the speaker; the
  // program goes on while it plays. A tone asked for while the previous one still sounds waits
  // until that one has ended.
  void Sound(uint32_t frequencyHz, double durationTicks);

  // The time of day: seconds since midnight to the hundredth, and as "hh:mm:ss".
  double SecondsSinceMidnight();
  std::string TimeText();

  // A uniform random generator on [0, 1). Seeding mixes the seed into the state.
  void Randomize(double seed);
  float Random();

  // Sequential text files in the current DOS directory; DOS names, case-insensitive. A file
  // number is > 0; 0 means the open failed.
  int OpenForInput(std::string_view dosName);
  // An existing file is replaced, but only at Close, in one step, when all of the new text
  // was written (pc/output_file.h): until then, and after a failure, the old file stands.
  int OpenForOutput(std::string_view dosName);
  // One line without its CR LF; nullopt at the end of the file or on a read error. A line of
  // more than 4096 characters is damage: it and the rest of the file read as the end.
  std::optional<std::string> ReadLine(int file);
  // Writes text and CR LF; false when the disk is full or the write fails.
  bool WriteLine(int file, std::string_view text);
  // Closes the file; false when what was written could not be kept (the old file stays).
  bool Close(int file);
  bool DeleteFile(std::string_view dosName);

 private:
  Machine& machine_;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pc
