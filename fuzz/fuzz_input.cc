// Key and mouse sequences through the headless runner's input path: the first byte picks the
// display and whether a mouse is there, every further byte a key, a wait or (with two more
// bytes for the cell) a mouse move. The game is driven through its menus, prompts, the field
// editor and the help pages; it must never fail, whatever arrives.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/common/key_words.h"
#include "frontends/headless/headless_runner.h"
#include "pc/memory_disk.h"

namespace {

const char* const kAdapters[] = {"mda", "hercules", "cga", "ega-mono", "ega", "vga-mono", "vga"};

// A sound setup file, so that no run spends its start on creating one.
const char kSetupFile[] =
    "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
    "\"One\"\r\n\"50\"\r\n\" 4\",\" 6\",\" 6\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";

std::vector<std::string> Actions(const uint8_t* data, size_t size) {
  std::vector<std::string> actions;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    const size_t named = frontends::kNamedKeys.size();
    if (b < named) {
      actions.emplace_back(frontends::kNamedKeys[b].name);
    } else if (b < named + 10) {
      actions.push_back("F" + std::to_string(b - named + 1));
    } else if (b < named + 13) {
      actions.push_back(b == named + 10 ? "wait:1" : b == named + 11 ? "wait:5" : "wait:16");
    } else if (b < named + 17) {
      const int row = i + 1 < size ? data[++i] % 25 + 1 : 13;
      const int column = i + 1 < size ? data[++i] % 80 + 1 : 40;
      actions.push_back("mouse:" + std::to_string(row) + "," + std::to_string(column) + "," +
                        std::to_string(b - named - 13));
    } else {
      const char c = static_cast<char>(0x21 + b % 94);  // '!'..'~'
      actions.emplace_back(1, c);
    }
  }
  return actions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The emulated disk in memory: one per process, holding only the setup file at each start.
  static pc::MemoryDisk disk;
  disk.Clear();
  disk.Put("ZEL.DAT", kSetupFile);

  std::vector<std::string> args = {"--adapter", kAdapters[data[0] % 7], "--limit", "3600"};
  if (data[0] & 0x80) args.push_back("--no-mouse");
  const std::vector<std::string> actions = Actions(data + 1, size - 1);
  args.insert(args.end(), actions.begin(), actions.end());
  const frontends::HeadlessResult run = frontends::RunHeadless(args, disk);
  // 0: the script ran out or the program ended; 4: the emulated time limit passed.
  if (run.exitStatus != 0 && run.exitStatus != 4) {
    std::fprintf(stderr, "run failed (%d): %s\n", run.exitStatus, run.err.c_str());
    abort();
  }
  return 0;
}
