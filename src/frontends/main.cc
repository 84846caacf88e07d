// Entry point: chooses a front end from the options and runs the system on the emulated PC.

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "frontends/common/options.h"
#include "frontends/common/setup_directory.h"
#include "frontends/headless/headless_runner.h"
#include "frontends/terminal/run_terminal.h"
#ifdef DORALU_WINDOW_ENTRY
#include "frontends/common/run_window.h"
#endif

#ifdef DORALU_WINDOW_PROGRAM
namespace {

// What only the window front end's program can do: the window itself. Headless scripts draw
// their pictures here, without SDL2.
bool NeedsWindowProgram(const frontends::Options& options) {
  return !options.help && !options.version && options.frontEnd == frontends::FrontEnd::Window;
}

// Runs the window front end's program, which lies beside this one, with the same arguments.
// Returns only when it cannot be started.
void RunWindowProgram(char** argv) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  std::string path(self, static_cast<size_t>(n));
  path = path.substr(0, path.rfind('/') + 1) + DORALU_WINDOW_PROGRAM;
  execv(path.c_str(), argv);
}

}  // namespace
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  frontends::Options options;
  if (const auto error = frontends::ParseOptions(args, options)) {
    std::fprintf(stderr, "doralu: %s\n", error->c_str());
    return frontends::kExitUsage;
  }
#ifdef DORALU_WINDOW_PROGRAM
  if (NeedsWindowProgram(options)) RunWindowProgram(argv);
#endif
  if (options.frontEnd == frontends::FrontEnd::Headless) {
    frontends::CleanUpOnEndingSignals();
    return frontends::RunHeadless(args, std::cout, std::cerr, frontends::SystemProgram);
  }
  if (options.help || options.version) {
    const std::string text =
        options.help ? frontends::UsageText() : std::string(frontends::kVersionText) + "\n";
    // A help text that did not arrive is a failure, as in the headless runner.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fputs("doralu: cannot write the output\n", stderr);
      return frontends::kExitUsage;
    }
    return frontends::kExitOk;
  }
  if (!options.directoryGiven) {
    std::string error;
    const auto directory = frontends::SettingsDirectory(error);
    if (!directory) {
      std::fprintf(stderr, "doralu: %s\n", error.c_str());
      return frontends::kExitNoDevice;
    }
    options.machine.directory = *directory;
  }
  if (options.frontEnd == frontends::FrontEnd::Window) {
#ifdef DORALU_WINDOW_ENTRY
    return frontends::RunWindow(options);
#else
    std::fputs(
        "doralu: this build has no window front end (it needs SDL2, which was not found).\n"
        "Install libsdl2-dev and build again (make), or play in the terminal: doralu\n",
        stderr);
    return frontends::kExitUsage;
#endif
  }
  return frontends::RunTerminal(options);
}
