#pragma once
// The headless runner's script: keys, mouse moves, waits and output actions, in order.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontends/common/pictures.h"

namespace frontends {

struct Action {
  enum class Kind : uint8_t { Key, Mouse, Wait, Screen, Dump, Tones, Time, Png, Gif };
  Kind kind = Kind::Key;
  uint16_t keyWord = 0;     // Key
  int row = 1, column = 1;  // Mouse: the text cell, 1-based
  uint8_t buttons = 0;      // Mouse: MouseButton bits
  uint64_t waitUs = 0;      // Wait
  std::string file;         // Dump, Png, Gif
  PictureArea area;         // Png
  bool operator==(const Action&) const = default;
};

// True for the actions that print or write something.
bool IsOutputAction(const Action& action);

// Parses the actions; `text:STRING` becomes one key per character. On an error, returns a
// message naming the action.
std::optional<std::string> ParseActions(std::span<const std::string> texts,
                                        std::vector<Action>& out);

// The longest line a script may have; a longer one is refused.
inline constexpr size_t kLongestScriptLine = 4096;

// A script file read a line at a time, so a script of any length takes only its longest line
// of memory: actions separated by blanks, one or more a line, and a word that starts with `#`
// begins a comment to the end of the line. (A `text:` word so has no blanks; `Space` types one.)
class ScriptReader {
 public:
  // name: how messages call the input (the file's name, or "standard input").
  ScriptReader(std::istream& in, std::string name);

  // The next action; false at the end of the input or at a bad action (then error() says which
  // and on what line).
  bool Next(Action& out);
  const std::optional<std::string>& error() const { return error_; }

 private:
  std::istream& in_;
  std::string name_;
  long line_ = 0;
  std::deque<Action> pending_;  // the rest of the current line's actions
  std::optional<std::string> error_;
};

// The actions of a run in order: those given at once (the command line's), then a script's,
// read only as they are reached.
class ActionStream {
 public:
  explicit ActionStream(std::vector<Action> given, ScriptReader* script = nullptr);

  // The next action without taking it; null when none is left (or the script has an error).
  const Action* Peek();
  void Take();
  // How many actions were taken so far.
  uint64_t taken() const { return taken_; }
  // The script's error that ended the actions, if any.
  std::optional<std::string> error() const;

 private:
  std::vector<Action> given_;
  size_t next_ = 0;
  ScriptReader* script_;
  std::optional<Action> ahead_;  // read from the script, not yet taken
  uint64_t taken_ = 0;
};

}  // namespace frontends
