#include "setup_file/setup_fields.h"

#include <cstddef>

namespace doralu {

std::optional<std::string> SetupFieldReader::Next() {
  if (lineStarted_) {
    if (pos_ == std::string::npos) {  // the last field ended the line
      ++line_;
      lineStarted_ = false;
    }
  }
  if (!lineStarted_) {
    if (line_ >= lines_.size()) return std::nullopt;
    pos_ = 0;
    lineStarted_ = true;
  }
  const std::string& line = lines_[line_];
  size_t p = line.find_first_not_of(' ', pos_);
  if (p == std::string::npos) p = line.size();
  std::string field;
  size_t comma;
  if (p < line.size() && line[p] == '"') {
    const size_t close = line.find('"', p + 1);
    if (close == std::string::npos) {
      field = line.substr(p + 1);
      comma = std::string::npos;
    } else {
      field = line.substr(p + 1, close - p - 1);
      comma = line.find(',', close + 1);
    }
  } else {
    comma = line.find(',', p);
    field = line.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
    // A quote cannot stand inside a written field, so a text kept with one would not read back
    // as saved: quotes inside a bare field are dropped.
    std::erase(field, '"');
    const size_t last = field.find_last_not_of(' ');
    field.erase(last == std::string::npos ? 0 : last + 1);
  }
  pos_ = comma == std::string::npos ? std::string::npos : comma + 1;
  return field;
}

std::string QuotedField(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 2);
  field += '"';
  field += text;
  field += '"';
  return field;
}

}  // namespace doralu
