#pragma once
// How the runtime cuts a sequential text file into lines, apart from where the bytes come from:
// CR LF, LF or CR ends a line, Ctrl-Z ends the text, and a line longer than kLongestTextLine
// is damage that ends the readable text, so a huge file costs no more than that much reading.

#include <cstddef>
#include <optional>
#include <string>

namespace pc {

inline constexpr size_t kLongestTextLine = 4096;

// The next line from source, without its line end; nullopt at the end of the text, on a read
// error, or at a line too long (then damaged is set, and the rest reads as the end). Source
// has int Get() (a byte, or -1 at the end), Unget(int), SkipToEnd() and bool Failed().
template <class Source>
std::optional<std::string> NextTextLine(Source& source, bool& damaged) {
  std::string line;
  bool any = false;
  for (int c; (c = source.Get()) >= 0;) {
    if (c == 0x1A) {  // Ctrl-Z: the end of a DOS text file
      source.SkipToEnd();
      return any ? std::optional<std::string>(line) : std::nullopt;
    }
    any = true;
    if (c == '\n') return line;
    if (c == '\r') {
      const int next = source.Get();
      if (next != '\n' && next >= 0) source.Unget(next);
      return line;
    }
    if (line.size() == kLongestTextLine) {
      damaged = true;
      return std::nullopt;
    }
    line += static_cast<char>(c);
  }
  if (source.Failed() || !any) return std::nullopt;
  return line;
}

}  // namespace pc
