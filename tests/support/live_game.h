#pragma once
// The game run live by the front-end tests: where its program is, waiting for an event by
// polling, and what its present log (DORALU_PRESENT_LOG) says about the screens it showed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace doralu::testing {

// The game's program: the test programs live in build/tests/, the game in build/.
inline std::string GameBinary() {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "doralu").string();
}

// Whether done comes true within limit, asked every poll.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                      std::chrono::milliseconds poll) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(poll);
  }
  return done();
}

// The host's nanoseconds and the emulated microseconds of the present log's last line.
inline std::pair<int64_t, int64_t> LastPresent(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  std::istringstream fields(last);
  int64_t ns = -1, us = -1;
  fields >> ns >> us;
  return {ns, us};
}

// The presents of the log that showed a change (not a blink alone): how many so far.
inline int ChangesShown(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  int changes = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int64_t ns = -1, us = -1, changed = -1;
    if (fields >> ns >> us >> changed && changed >= 0) ++changes;
  }
  return changes;
}

}  // namespace doralu::testing
