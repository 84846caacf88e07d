// Host processor time the terminal front end uses while nobody plays: the game waiting for a
// key at its main loop, and the Setup menu open (which polls keys and the mouse). The game runs
// in a tmux pane of 80 x 25; its processor time comes from /proc over five seconds.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "frontends/headless/headless_runner.h"
#include "support/tmux.h"

namespace {

using doralu::testing::Shell;

// User and system time of a process, in seconds.
double ProcessorSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t end = stat.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_TerminalIdle(benchmark::State& state) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  const bool menu = state.range(0) != 0;
  char dir[] = "/tmp/doralu_bench_XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  frontends::RunHeadless({"--dir", dir, "wait:40"});  // the setup file, so no notice waits
  const std::string game =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "doralu")
          .string();
  const std::string tmux = "tmux -L doralu_bench_" + std::to_string(getpid()) + " -f /dev/null ";
  for (auto _ : state) {
    Shell(tmux + "new-session -d -s b -x 80 -y 25 'env TERM=xterm-256color LC_ALL=C.UTF-8 " + game +
          " --dir " + dir + "'");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (menu) {
      Shell(tmux + "send-keys -t b F2");
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const std::string shell = Shell(tmux + "display -p -t b '#{pane_pid}'");
    const int pid = std::atoi(shell.c_str());
    const double cpuStart = ProcessorSeconds(pid);
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double cpu = ProcessorSeconds(pid) - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["host_cpu_percent"] = 100.0 * cpu / wall;
    Shell(tmux + "kill-server 2>/dev/null");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TerminalIdle)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
