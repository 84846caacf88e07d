// Entry point of the web page's program: the system on a live emulated PC whose monitor,
// keyboard, mouse and speaker are the page (web/page.js). The page hands over the options of
// its address as command-line arguments, the PC font as a file, and the setup file's folder,
// kept in the browser's IndexedDB.

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/common/options.h"
#include "frontends/common/psf.h"
#include "frontends/common/start_program.h"
#include "frontends/web/web_host.h"
#include "pc/machine.h"
#include "program/run_program.h"

namespace {

constexpr const char* kFontFile = "/doralu/font.psf";
constexpr const char* kSetupFolder = "/doralu/disk";

EM_JS(void, WebStopped, (int status, const char* message),
      { Module.doralu.stopped(status, UTF8ToString(message)); });

bool LoadFont(frontends::Font& font, std::string& error) {
  std::ifstream in(kFontFile, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    error = "the PC font could not be loaded";
    return false;
  }
  return frontends::ParsePsf(bytes, font, error);
}

int Run(const std::vector<std::string>& args) {
  frontends::Options options;
  if (const auto error = frontends::ParseOptions(args, options)) {
    WebStopped(2, error->c_str());
    return 2;
  }
  frontends::Font font;
  std::string error;
  if (!LoadFont(font, error)) {
    WebStopped(1, error.c_str());
    return 1;
  }
  pc::MachineConfig config = options.machine;
  config.clock = pc::ClockMode::Live;
  config.directory = kSetupFolder;
  frontends::WebHost host(font);
  pc::Machine machine(config);
  const frontends::ProgramEnd end = frontends::StartProgram(machine, host, doralu::RunProgram);
  WebStopped(end.status, end.failure.c_str());
  return end.status;
}

}  // namespace

int main(int argc, char** argv) {
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
