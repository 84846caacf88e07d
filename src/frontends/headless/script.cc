/*
 * Turns the words of a headless run into Action values and hands them out in order. ParseActions
 * tries each word as an action from the table and then as a key name. ScriptReader feeds it one
 * script line at a time and queues that line's actions, and ActionStream puts the actions given at
 * once in front of the script's, behind Peek and Take. The script is not read until the given
 * actions are used up, so a mistake in it shows up when the run gets there. Peek gives null both
 * at a plain end and after a script error; error() tells the two apart.
 */
#include "frontends/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <istream>
#include <string_view>
#include <system_error>

#include "frontends/common/actions.h"
#include "frontends/common/key_words.h"
#include "frontends/common/options.h"

namespace frontends {
namespace {

// Folds A to Z alone, so the result does not depend on the locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The whole text must be one number: "12x", an empty text and a value too large for int all fail.
// On "12x" out already holds 12, so callers must not use it after false.
bool ParseInt(std::string_view text, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "Shift-", "Ctrl-" or "Alt-" and a key of kModifiedKeys, named as the terminal names them.
std::optional<uint16_t> ModifiedKeyByName(std::string_view name) {
  struct Prefix {
    std::string_view text;
    uint16_t ModifiedKey::*word;
  };
  // The empty prefix fits any name, so the plain keys are tried first and the prefixed ones after
  // them.
  static constexpr Prefix kPrefixes[] = {
      {"", &ModifiedKey::plain},
      {"Shift-", &ModifiedKey::shift},
      {"Ctrl-", &ModifiedKey::ctrl},
      {"Alt-", &ModifiedKey::alt},
  };
  for (const Prefix& prefix : kPrefixes) {
    // Something must follow the prefix: "Shift-" alone names no key.
    if (name.size() <= prefix.text.size() ||
        !EqualsIgnoringCase(name.substr(0, prefix.text.size()), prefix.text)) {
      continue;
    }
    const std::string_view rest = name.substr(prefix.text.size());
    for (const ModifiedKey& key : kModifiedKeys) {
      if (EqualsIgnoringCase(key.name, rest)) return key.*prefix.word;
    }
  }
  return std::nullopt;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A key by name, or one printable character. Alt with a digit gives F1 .. F10 (Alt-0 F10), as
// the terminal gives it for terminals that keep a function key for themselves.
std::optional<uint16_t> KeyByName(std::string_view name) {
  // A single character stands for itself and never reaches the name tables; a word of 0 means it
  // cannot be typed.
  if (name.size() == 1) {
    const uint16_t word = PrintableKeyWord(name[0]);
    if (word != 0) return word;
    return std::nullopt;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (EqualsIgnoringCase(key.name, name)) return key.word;
  }
  if (const auto word = ModifiedKeyByName(name)) return word;
  // Comes after the tables, so a name listed there wins. "Alt-3" has five characters and name[4]
  // is '3', which gives function key 3.
  if (name.size() == 5 && EqualsIgnoringCase(name.substr(0, 4), "Alt-")) {
    const char c = name[4];
    if (IsLetter(c)) return AltLetterKeyWord(c);
    if (c >= '1' && c <= '9') return FunctionKeyWord(c - '0');
    if (c == '0') return FunctionKeyWord(10);
  }
  if (name.size() == 6 && EqualsIgnoringCase(name.substr(0, 5), "Ctrl-") && IsLetter(name[5])) {
    return CtrlLetterKeyWord(name[5]);
  }
  return std::nullopt;
}

// "ROW,COL,ROWS,COLS,SIZE:" before a picture's file name, when it is there.
std::optional<std::string> ParsePictureArea(std::string_view& rest, PictureArea& area) {
  // Returns nothing both when an area was read and when there is none; rest moves past the colon
  // just in the first case.
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view numbers = rest.substr(0, colon);
  // Anything but digits and commas before the colon belongs to the file name, so "a:b.png" stays
  // whole. "12:x.png" does count as an area and is refused for want of five numbers.
  if (numbers.empty() || numbers.find_first_not_of("0123456789,") != std::string_view::npos) {
    return std::nullopt;
  }
  int values[5] = {};
  size_t start = 0;
  for (int i = 0; i < 5; ++i) {
    // The fifth number takes all that is left, so a sixth is caught too: in "1,1,25,80,8,9"
    // ParseInt gets "8,9" and fails at the comma.
    const size_t comma = i < 4 ? numbers.find(',', start) : numbers.size();
    if (comma == std::string_view::npos ||
        !ParseInt(numbers.substr(start, comma - start), values[i]))
      return "png:ROW,COL,ROWS,COLS,SIZE:FILE takes five numbers";
    start = comma + 1;
  }
  if (start != numbers.size() + 1) return "png:ROW,COL,ROWS,COLS,SIZE:FILE takes five numbers";
  area = {values[0], values[1], values[2], values[3], values[4]};
  if (area.row < 1 || area.column < 1 || area.rows < 1 || area.columns < 1 ||
      area.row + area.rows - 1 > 25 || area.column + area.columns - 1 > 80 || area.size < 1 ||
      area.size > 1024) {
    return "png:ROW,COL,ROWS,COLS,SIZE:FILE takes cells inside 25 x 80 and a size of 1..1024";
  }
  rest = rest.substr(colon + 1);
  return std::nullopt;
}

}  // namespace

// A kind not listed here counts as no output, so a new output action must be added to the list.
bool IsOutputAction(const Action& action) {
  switch (action.kind) {
    case Action::Kind::Screen:
    case Action::Kind::Dump:
    case Action::Kind::Tones:
    case Action::Kind::Time:
    case Action::Kind::Png:
    case Action::Kind::Gif: return true;
    default: return false;
  }
}

// Collects into a local vector and replaces out at the very end, so after an error out still holds
// what it held before.
std::optional<std::string> ParseActions(std::span<const std::string> texts,
                                        std::vector<Action>& out) {
  std::vector<Action> actions;
  for (const std::string& text : texts) {
    const std::string_view t = text;
    Action action;
    if (t.empty()) return "empty action '' (an action is a key, text:, mouse:, wait: or an output)";
    const ActionRow* named = FindAction(t);  // null for a key, or a word nobody knows
    const auto is = [&](ActionName name) { return named != nullptr && named->name == name; };
    const std::string_view argument = named ? t.substr(named->word.size()) : std::string_view();
    if (is(ActionName::Text)) {
      // An empty string after `text:` is no error and adds no keys.
      for (const char c : argument) {
        const uint16_t word = PrintableKeyWord(c);
        if (word == 0) return "bad action " + Quoted(t) + ": text takes printable ASCII only";
        Action key;
        key.keyWord = word;
        actions.push_back(key);
      }
      // Skips the push at the end of the loop, which would add one more key with the word 0.
      continue;
    }
    if (is(ActionName::Mouse)) {
      const std::string_view rest = argument;
      const size_t c1 = rest.find(',');
      // Without a first comma c2 is npos as well, so the one test of c2 below covers both. For
      // "5,10,1" the commas are at 1 and 4, and the column is the two characters from 2. A fourth
      // number ends up in the buttons text and fails there.
      const size_t c2 = c1 == std::string_view::npos ? c1 : rest.find(',', c1 + 1);
      int row = 0, column = 0, buttons = 0;
      if (c2 == std::string_view::npos || !ParseInt(rest.substr(0, c1), row) ||
          !ParseInt(rest.substr(c1 + 1, c2 - c1 - 1), column) ||
          !ParseInt(rest.substr(c2 + 1), buttons) || row < 1 || row > 25 || column < 1 ||
          column > 80 || buttons < 0 || buttons > 3) {
        return "bad action " + Quoted(t) +
               ": mouse:ROW,COL,BUTTONS takes row 1..25, column 1..80, buttons 0..3";
      }
      action.kind = Action::Kind::Mouse;
      action.row = row;
      action.column = column;
      action.buttons = static_cast<uint8_t>(buttons);
    } else if (is(ActionName::Wait)) {
      const std::string_view number = argument;
      double seconds = 0;
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
      // from_chars also reads "inf" and "nan", and a NaN passes both range comparisons, hence the
      // test for a finite value. The upper limit keeps the microseconds at 1e15 or less, well
      // inside 64 bits.
      if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
          !std::isfinite(seconds) || seconds < 0 || seconds > 1e9) {
        return "bad action " + Quoted(t) + ": wait:SECONDS takes a number of seconds";
      }
      action.kind = Action::Kind::Wait;
      // Rounds to the nearest microsecond: 0.5 becomes 500000.
      action.waitUs = static_cast<uint64_t>(std::llround(seconds * 1e6));
    } else if (is(ActionName::Screen)) {
      action.kind = Action::Kind::Screen;
    } else if (is(ActionName::Tones)) {
      action.kind = Action::Kind::Tones;
    } else if (is(ActionName::Time)) {
      action.kind = Action::Kind::Time;
    } else if (is(ActionName::Dump) || is(ActionName::Png) || is(ActionName::Gif)) {
      action.kind = is(ActionName::Dump)  ? Action::Kind::Dump
                    : is(ActionName::Png) ? Action::Kind::Png
                                          : Action::Kind::Gif;
      std::string_view rest = argument;
      // Dump and gif take everything after their word as the file name, colons included.
      if (action.kind == Action::Kind::Png) {
        if (const auto error = ParsePictureArea(rest, action.area)) {
          return "bad action " + Quoted(t) + ": " + *error;
        }
      }
      action.file = std::string(rest);
      // Tested after the area is cut off, so an area with no name behind it is refused too.
      if (action.file.empty()) return "bad action " + Quoted(t) + ": it needs a file name";
    } else if (const auto word = KeyByName(t)) {
      action.kind = Action::Kind::Key;
      action.keyWord = *word;
    } else {
      return "unknown action " + Quoted(t);
    }
    actions.push_back(std::move(action));
  }
  out = std::move(actions);
  return std::nullopt;
}

namespace {

// One line of the script without its newline, read no further than kLongestScriptLine
// characters, so a file without newlines (an image given by mistake, /dev/zero) costs no more
// memory than that: tooLong says so. False at the end of the input.
bool ReadScriptLine(std::istream& in, std::string& text, bool& tooLong) {
  text.clear();
  // Reading from the buffer leaves the stream's own state alone, so the end of the input has to be
  // marked by hand below.
  std::streambuf* const buffer = in.rdbuf();
  if (buffer == nullptr) return false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without a newline still counts as a line.
      return !text.empty();
    }
    if (c == '\n') return true;
    // The newline is tested first, so a line of exactly kLongestScriptLine characters passes and
    // one more is refused. The rest of a refused line stays unread; tooLong is never cleared here,
    // which is left to the caller.
    if (text.size() == kLongestScriptLine) {
      tooLong = true;
      return true;
    }
    text += static_cast<char>(c);
  }
}

}  // namespace

// Keeps a reference to the stream, which must outlive the reader; nothing is read yet.
ScriptReader::ScriptReader(std::istream& in, std::string name) : in_(in), name_(std::move(name)) {}

bool ScriptReader::Next(Action& out) {
  std::string text;
  std::vector<std::string> words;
  std::vector<Action> actions;
  // Blank and comment lines yield no actions, so the loop reads on until a line does.
  while (pending_.empty()) {
    // An error is final: later calls read nothing more.
    if (error_) return false;
    bool tooLong = false;
    if (!ReadScriptLine(in_, text, tooLong)) return false;
    // Counts blank and comment lines too, so messages give the line's place in the file.
    ++line_;
    if (tooLong) {
      error_ = name_ + " line " + std::to_string(line_) + " too long (more than " +
               std::to_string(kLongestScriptLine) + " characters)";
      return false;
    }
    words.clear();
    size_t at = 0;
    for (;;) {
      at = text.find_first_not_of(" \t\r\v\f", at);
      // Looks for `#` just where a word begins, so "a#b" remains an ordinary word.
      if (at == std::string::npos || text[at] == '#') break;
      // When no blank follows, the search gives npos, the largest value, and min ends the word at
      // the end of the line. '\r' counts as a blank, so lines ending in CR LF work.
      const size_t end = std::min(text.find_first_of(" \t\r\v\f", at), text.size());
      words.push_back(text.substr(at, end - at));
      at = end;
    }
    // One bad word drops the whole line, with the good actions before it.
    if (const auto error = ParseActions(words, actions)) {
      error_ = name_ + " line " + std::to_string(line_) + ": " + *error;
      return false;
    }
    pending_.assign(actions.begin(), actions.end());
  }
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

ActionStream::ActionStream(std::vector<Action> given, ScriptReader* script)
    : given_(std::move(given)), script_(script) {}

// Keeps a script action in ahead_, so repeated calls return the same one. The pointer is good
// until the next Take.
const Action* ActionStream::Peek() {
  if (next_ < given_.size()) return &given_[next_];
  if (!ahead_ && script_ != nullptr) {
    Action action;
    if (script_->Next(action)) ahead_ = std::move(action);
  }
  return ahead_ ? &*ahead_ : nullptr;
}

void ActionStream::Take() {
  // Peek also loads the action when the caller has not looked first; with none left, taken_ does
  // not grow.
  if (Peek() == nullptr) return;
  ++taken_;
  if (next_ < given_.size()) {
    ++next_;
  } else {
    ahead_.reset();
  }
}

std::optional<std::string> ActionStream::error() const {
  return script_ != nullptr ? script_->error() : std::nullopt;
}

}  // namespace frontends
