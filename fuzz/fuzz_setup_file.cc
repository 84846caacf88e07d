// Any bytes as ZEL.DAT: the program starts on the display the first byte picks, draws its first
// screen and saves from the Setup menu. It must neither crash nor fail, and the file it saves
// must read back to the same values: a second start on the saved file saves the same bytes.

#include <stdlib.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "fuzz_dir.h"

namespace {

const char* const kAdapters[] = {"mda", "hercules", "cga", "ega-mono", "ega", "vga-mono", "vga"};

// The setup file, whatever case its host name has.
std::string ReadSetupFile(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name != "ZEL.DAT") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::fprintf(stderr, "no setup file after the save\n");
  abort();
}

// Starts, shows the first screen, saves through the Setup menu, leaves; the saved file.
std::string StartAndSave(const std::string& dir, const char* adapter) {
  const frontends::HeadlessResult run = frontends::RunHeadless(
      {"--adapter", adapter, "--dir", dir, "--limit", "600", "screen", "F2", "v", "Enter"});
  if (run.exitStatus != 0 || run.screens.size() != 1) {
    std::fprintf(stderr, "run failed (%d): %s\n", run.exitStatus, run.err.c_str());
    abort();
  }
  return ReadSetupFile(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* adapter = kAdapters[data[0] % 7];
  const std::string pattern = fuzz::ProcessDir().Fresh();
  std::ofstream(pattern + "/ZEL.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

  const std::string first = StartAndSave(pattern, adapter);
  const std::string second = StartAndSave(pattern, adapter);
  if (first != second) {
    std::fprintf(stderr, "the saved file does not read back to the same values\n");
    abort();
  }
  return 0;
}
