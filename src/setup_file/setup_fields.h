#pragma once
// Fields of the setup file: how a line is cut into fields when the file is read, and how a
// field is written so that the reader gets its text back.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace doralu {

// Reads fields one after another from the lines of a file. Blanks before a field are skipped;
// a field that starts with a double quote runs to the next double quote (blanks inside kept),
// after which the rest up to and including the next comma is passed over; any other field runs
// to the next comma without its trailing blanks and without any double quote inside it (the
// writer could not give one back). The end of a line ends a field, and the next
// field starts on the next line.
class SetupFieldReader {
 public:
  explicit SetupFieldReader(std::span<const std::string> lines) : lines_(lines) {}
  // The next field, or nullopt when the lines are used up.
  std::optional<std::string> Next();

 private:
  std::span<const std::string> lines_;
  size_t line_ = 0;
  size_t pos_ = 0;
  bool lineStarted_ = false;  // a field has been read from lines_[line_]
};

// The field as the writer puts it into the file: the text between two double quotes.
std::string QuotedField(std::string_view text);

}  // namespace doralu
