// The headless runner on a disk in memory (the fuzzers' way): the game finds and saves its
// setup file there as in a host directory, and leaves nothing else behind.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontends/headless/headless_runner.h"
#include "pc/memory_disk.h"
#include "support/temp_dir.h"

namespace frontends {
namespace {

// The game's own save: the same setup file on a memory disk as in a host directory.
TEST(MemoryDiskRun, TheGameSavesTheSameSetupFileAsInAHostDirectory) {
  doralu::testing::TempDir dir;
  const std::vector<std::string> actions = {"--adapter", "cga", "--limit", "600",
                                            "F2",        "v",   "Enter"};
  std::vector<std::string> onHost = actions;
  onHost.insert(onHost.begin(), {"--dir", dir.path().string()});
  const HeadlessResult host = RunHeadless(onHost);
  ASSERT_EQ(host.exitStatus, 0) << host.err;
  pc::MemoryDisk disk;
  const HeadlessResult memory = RunHeadless(actions, disk);
  ASSERT_EQ(memory.exitStatus, 0) << memory.err;
  std::ifstream in(dir.path() / "ZEL.DAT", std::ios::binary);
  const std::string saved(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(disk.Get("ZEL.DAT"), saved);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"ZEL.DAT"}) << "the probe file is gone";
}

}  // namespace
}  // namespace frontends
