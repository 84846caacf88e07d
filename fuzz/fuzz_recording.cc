// Any bytes as a recording for `doralu --headless --replay`: a replay must refuse the file or
// play it up to its damage (exit status 0 or 2, or 4 when the emulated time limit passes),
// never crash, never hang.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "fuzz_dir.h"
#include "pc/memory_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = fuzz::ProcessDir().Fresh();
  const std::string file = dir + "/game.rec";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The replay's file is the host's; the emulated disk is in memory.
  static pc::MemoryDisk disk;
  disk.Clear();
  const std::vector<std::string> args = {"--replay", file, "--limit", "3600", "screen"};
  const frontends::HeadlessResult run = frontends::RunHeadless(args, disk);
  if (run.exitStatus != 0 && run.exitStatus != 2 && run.exitStatus != 4) {
    std::fprintf(stderr, "replay failed (%d): %s\n", run.exitStatus, run.err.c_str());
    abort();
  }
  return 0;
}
