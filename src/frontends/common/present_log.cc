#include "frontends/common/present_log.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "pc/machine.h"

namespace frontends {

PresentLog::PresentLog() {
  const char* path = std::getenv("DORALU_PRESENT_LOG");
  if (path == nullptr || *path == '\0') return;
  fd_ = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

PresentLog::~PresentLog() {
  if (fd_ >= 0) close(fd_);
}

// One write a line, so the log costs no memory however long the game runs, and a reader sees
// every present the moment it happened.
void PresentLog::Note(pc::Machine& machine) {
  const uint64_t changedUs = machine.TakeScreenChangeUs();
  if (fd_ < 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[80];
  const long long changed = changedUs == pc::kNever ? -1 : static_cast<long long>(changedUs);
  const int n = std::snprintf(line, sizeof line, "%lld %llu %lld\n",
                              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                              static_cast<unsigned long long>(machine.nowUs()), changed);
  if (n > 0) (void)!write(fd_, line, static_cast<size_t>(n));
}

}  // namespace frontends
