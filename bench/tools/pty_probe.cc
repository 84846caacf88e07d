// Drives a terminal program on a pseudo-terminal of 80 x 25 that this program owns, and measures
// it from outside: wall time from launch to the first complete screen (or to its end), bytes it
// writes, frames (bursts of output), the wall time of spins started by a key, and its peak
// resident memory and processor time once it has ended.
//
// A terminal program that has drawn everything and waits for a key sleeps in poll or ppoll
// without a timeout; /proc/PID/syscall shows that, so "ready for the next key" is seen to within
// a millisecond without touching the program.
//
//   pty_probe start COMMAND...          launch, wait until ready (or ended), send Esc, wait
//   pty_probe spins N COMMAND...        launch, wait until ready, N times: a blank, wait until
//                                       ready again; then Esc
//   pty_probe run COMMAND...            no terminal: run it with this program's input and
//                                       output, to its end (the figures go to standard error)
//
// Prints key=value lines: start_ms, start_bytes, spins, spin_s_mean, spin_s_min, spin_s_max,
// spin_bytes, spin_frames, wall_s, maxrss_kb, cpu_s, exit, and for each spin spin_ns=FROM TO
// (the key and the moment the program waited again, on the host's monotonic clock).

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kBurstGap = std::chrono::milliseconds(4);  // frames come at most 60 a second
constexpr auto kGiveUp = std::chrono::seconds(120);

struct Child {
  pid_t pid = -1;
  int master = -1;
  bool ended = false;
  int status = 0;
  rusage usage{};
  long long bytes = 0;   // everything read from the terminal so far
  long long bursts = 0;  // frames: output separated by a quiet gap
  Clock::time_point lastOutput{};
};

bool Launch(Child& child, char** argv) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  child.pid = forkpty(&child.master, nullptr, nullptr, &ws);
  if (child.pid < 0) return false;
  if (child.pid == 0) {
    execvp(argv[0], argv);
    std::perror(argv[0]);
    _exit(127);
  }
  fcntl(child.master, F_SETFL, fcntl(child.master, F_GETFL) | O_NONBLOCK);
  return true;
}

// Reads whatever the program wrote, waiting at most `waitMs` for the first byte.
void Drain(Child& child, int waitMs) {
  pollfd fd{child.master, POLLIN, 0};
  if (poll(&fd, 1, waitMs) <= 0) return;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(child.master, buffer, sizeof buffer);
    if (n <= 0) return;
    const auto now = Clock::now();
    if (child.bursts == 0 || now - child.lastOutput > kBurstGap) ++child.bursts;
    child.lastOutput = now;
    child.bytes += n;
  }
}

bool Reap(Child& child) {
  if (child.ended) return true;
  if (wait4(child.pid, &child.status, WNOHANG, &child.usage) == child.pid) child.ended = true;
  return child.ended;
}

// True while the program sleeps waiting for input with no timeout.
bool WaitsForever(const Child& child) {
  std::ifstream in("/proc/" + std::to_string(child.pid) + "/syscall");
  long number = -1;
  std::string args[4];
  if (!(in >> number >> std::hex)) return false;
  for (std::string& a : args) in >> a;
  if (number == SYS_ppoll) return args[2] == "0x0";
  if (number == SYS_poll) return args[2] == "0xffffffffffffffff";
  return false;
}

// Polls every millisecond until the program waits forever (true) or ends (false).
bool UntilReady(Child& child) {
  const auto end = Clock::now() + kGiveUp;
  while (Clock::now() < end) {
    Drain(child, 1);
    if (Reap(child)) return false;
    if (WaitsForever(child)) {
      Drain(child, 0);
      return true;
    }
  }
  return false;
}

bool UntilBusy(Child& child) {
  const auto end = Clock::now() + kGiveUp;
  while (Clock::now() < end) {
    Drain(child, 0);
    if (Reap(child)) return false;
    if (!WaitsForever(child)) return true;
    usleep(200);
  }
  return false;
}

void Send(Child& child, const char* bytes) {
  (void)!write(child.master, bytes, std::strlen(bytes));
}

void Finish(Child& child) {
  Send(child, "\x1b");
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (!Reap(child) && Clock::now() < end) Drain(child, 5);
  for (int signal : {SIGTERM, SIGKILL}) {
    if (child.ended) break;
    kill(child.pid, signal);
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (!Reap(child) && Clock::now() < limit) Drain(child, 5);
  }
  Drain(child, 0);
  close(child.master);
}

// The monotonic clock's reading, as the front ends' present logs give it.
long long Nanoseconds(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void Report(const Child& child, FILE* out = stdout) {
  std::fprintf(out, "maxrss_kb=%ld\n", child.usage.ru_maxrss);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  std::fprintf(out, "cpu_s=%.3f\n", seconds(child.usage.ru_utime) + seconds(child.usage.ru_stime));
  std::fprintf(out, "exit=%d\n", WIFEXITED(child.status) ? WEXITSTATUS(child.status) : 128);
}

int Run(char** argv) {
  Child child;
  const auto launched = Clock::now();
  child.pid = fork();
  if (child.pid < 0) return 1;
  if (child.pid == 0) {
    execvp(argv[0], argv);
    std::perror(argv[0]);
    _exit(127);
  }
  while (wait4(child.pid, &child.status, 0, &child.usage) < 0 && errno == EINTR) {
  }
  std::fprintf(stderr, "wall_s=%.4f\n", Seconds(Clock::now() - launched));
  Report(child, stderr);
  return 0;
}

int Start(char** argv) {
  Child child;
  const auto launched = Clock::now();
  if (!Launch(child, argv)) return 1;
  UntilReady(child);  // or it ended by itself
  std::printf("start_ms=%.2f\n", 1000 * Seconds(Clock::now() - launched));
  std::printf("start_bytes=%lld\n", child.bytes);
  Finish(child);
  Report(child);
  return 0;
}

int Spins(int count, char** argv) {
  Child child;
  const auto launched = Clock::now();
  if (!Launch(child, argv) || !UntilReady(child)) {
    std::fprintf(stderr, "pty_probe: %s never waited for a key\n", argv[0]);
    return 1;
  }
  std::printf("start_ms=%.2f\n", 1000 * Seconds(Clock::now() - launched));
  std::printf("start_bytes=%lld\n", child.bytes);
  std::vector<double> walls;
  std::vector<std::pair<Clock::time_point, Clock::time_point>> windows;
  const long long bytesBefore = child.bytes;
  long long frames = 0;
  for (int i = 0; i < count; ++i) {
    const long long burstsBefore = child.bursts;
    child.lastOutput = {};  // the spin's first output starts a frame
    const auto pressed = Clock::now();
    Send(child, " ");
    if (!UntilBusy(child) || !UntilReady(child)) break;
    const auto ready = Clock::now();
    walls.push_back(Seconds(ready - pressed));
    frames += child.bursts - burstsBefore;
    windows.emplace_back(pressed, ready);
  }
  const long long spinBytes = child.bytes - bytesBefore;
  Finish(child);
  const size_t n = std::max<size_t>(walls.size(), 1);
  double total = 0;
  for (double w : walls) total += w;
  std::printf("spins=%zu\n", walls.size());
  std::printf("spin_s_mean=%.4f\n", total / static_cast<double>(n));
  std::printf("spin_s_min=%.4f\n",
              walls.empty() ? 0 : *std::min_element(walls.begin(), walls.end()));
  std::printf("spin_s_max=%.4f\n",
              walls.empty() ? 0 : *std::max_element(walls.begin(), walls.end()));
  std::printf("spin_bytes=%lld\n", spinBytes / static_cast<long long>(n));
  std::printf("spin_frames=%.1f\n", static_cast<double>(frames) / static_cast<double>(n));
  for (const auto& [from, to] : windows) {
    std::printf("spin_ns=%lld %lld\n", static_cast<long long>(Nanoseconds(from)),
                static_cast<long long>(Nanoseconds(to)));
  }
  Report(child);
  return walls.size() == static_cast<size_t>(count) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "start") == 0) return Start(argv + 2);
  if (argc >= 3 && std::strcmp(argv[1], "run") == 0) return Run(argv + 2);
  if (argc >= 4 && std::strcmp(argv[1], "spins") == 0) return Spins(std::atoi(argv[2]), argv + 3);
  std::fputs("usage: pty_probe start|run COMMAND... | pty_probe spins N COMMAND...\n", stderr);
  return 2;
}
