// Any bytes as ZEL.DAT: the program starts on the display the first byte picks, draws its first
// screen and saves from the Setup menu. It must neither crash nor fail, and the file it saves
// must read back to the same values: a second start on the saved file saves the same bytes. The
// disk is held in memory (pc/memory_disk.h), so no input waits for the host's file system.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/headless/headless_runner.h"
#include "pc/memory_disk.h"
#include "seen_files.h"

namespace {

const char* const kAdapters[] = {"mda", "hercules", "cga", "ega-mono", "ega", "vga-mono", "vga"};

// Starts, shows the first screen, saves through the Setup menu, leaves; the saved file.
std::string StartAndSave(pc::MemoryDisk& disk, const char* adapter) {
  const frontends::HeadlessResult run = frontends::RunHeadless(
      {"--adapter", adapter, "--limit", "600", "screen", "F2", "v", "Enter"}, disk);
  if (run.exitStatus != 0 || run.screens.size() != 1) {
    std::fprintf(stderr, "run failed (%d): %s\n", run.exitStatus, run.err.c_str());
    abort();
  }
  std::optional<std::string> saved = disk.Get("ZEL.DAT");
  if (!saved) {
    std::fprintf(stderr, "no setup file after the save\n");
    abort();
  }
  return std::move(*saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* adapter = kAdapters[data[0] % 7];
  // The emulated disk in memory: one per process, emptied before each input.
  static pc::MemoryDisk disk;
  disk.Clear();
  disk.Put("ZEL.DAT", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  const std::string first = StartAndSave(disk, adapter);
  // Runs repeat themselves, so a saved file already seen to save itself again on this display
  // needs no second start: most inputs save one of a few hundred such files, and each input then
  // costs one start instead of two.
  const std::string key = kAdapters[data[0] % 7] + (":" + first);
  if (fuzz::Seen(key)) return 0;
  const std::string second = StartAndSave(disk, adapter);
  if (first != second) {
    std::fprintf(stderr, "the saved file does not read back to the same values\n");
    abort();
  }
  fuzz::Note(key);
  return 0;
}
