// Any bytes as ZEL.DAT, parsed alone: cut into lines by the runtime's rules, read into values on
// the display the first byte picks (as the end-to-end target picks its adapter, so the two share
// a corpus), written back as lines. The written file must read back to the same values, and
// writing those gives the same lines again. No emulated disk and no game start, so each input
// costs microseconds and the fuzzer reaches the reader's corners the slow target cannot.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/text_lines.h"
#include "services/design_names.h"
#include "setup_file/setup_values.h"

namespace {

// The bytes of a file as the console reads them.
struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;
  int Get() { return at < size ? data[at++] : -1; }
  void Unget(int) { --at; }
  void SkipToEnd() { at = size; }
  bool Failed() const { return false; }
};

// The lines the game reads from the file: the first ten.
std::vector<std::string> LinesOf(const uint8_t* data, size_t size) {
  Bytes bytes{data, size};
  bool damaged = false;
  std::vector<std::string> lines;
  while (lines.size() < 10) {
    std::optional<std::string> line = pc::NextTextLine(bytes, damaged);
    if (!line) break;
    lines.push_back(std::move(*line));
  }
  return lines;
}

// The file the console writes for the lines: each with CR LF.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int displayClass = doralu::kDisplayMonochrome + data[0] % 7;
  const doralu::SetupFileValues read =
      doralu::ParseSetupLines(LinesOf(data + 1, size - 1), displayClass);
  const std::vector<std::string> written = doralu::SetupLinesOf(read);
  const std::string file = FileOf(written);
  const doralu::SetupFileValues again = doralu::ParseSetupLines(
      LinesOf(reinterpret_cast<const uint8_t*>(file.data()), file.size()), displayClass);
  if (!(again == read)) {
    std::fprintf(stderr, "the written file does not read back to the same values\n");
    abort();
  }
  if (doralu::SetupLinesOf(again) != written) {
    std::fprintf(stderr, "the values read back are written as other lines\n");
    abort();
  }
  return 0;
}
