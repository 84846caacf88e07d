#pragma once
// The headless runner: the system on an emulated PC with simulated time and scripted input.
// Scenario tests call it in-process; `doralu --headless` is the same thing as a command.
//
// Keys and mouse moves are delivered one at a time, each at the next moment the program reads
// the keyboard (a blocking read or a read without waiting) and finds nothing waiting; a peek
// never takes one, so type-ahead flushing cannot eat it. `wait:S` lets S emulated seconds pass
// with no input. An output action right after a wait shows the moment the wait ends; any other
// shows the settled screen at the next keyboard read with nothing waiting. When the actions are
// used up the runner switches the machine off.

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontends/common/exit_status.h"  // the runner's exit statuses
#include "frontends/common/start_program.h"
#include "frontends/headless/script.h"
#include "frontends/pictures/gif_writer.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace frontends {

// Pictures of the screen, the picture writers' by default (tests put stand-ins in). png: writes
// one picture of the screen or of a part of it, and returns an error message or nothing; gif:
// starts an animation of the screens recorded from then on, each shown from its moment to the
// next one's.
struct Pictures {
  Pictures();
  std::function<std::optional<std::string>(const pc::TextScreen& screen, const PictureArea& area,
                                           const std::string& file)>
      png;
  std::function<std::unique_ptr<ScreenRecording>(const std::string& file)> gif;
};

struct HeadlessResult {
  int exitStatus = kExitOk;
  std::string out;  // what the output actions printed
  std::string err;  // messages and the "ended: ..." line
  // The screen at every `screen`, `dump`, `png` and `gif` action, for checks by cell and
  // attribute.
  std::vector<pc::TextScreen> screens;
};

// Runs with the options and actions of `doralu --headless` (the "--headless" itself may be
// left out). out and err receive the output as it happens. With a disk (pc/disk.h), the machine's
// drive holds it instead of a host directory, and --dir is not to be given.
int RunHeadless(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const Program& program, const Pictures& pictures = {},
                std::vector<pc::TextScreen>* screens = nullptr, pc::Disk* disk = nullptr);

// The same, collecting the output.
HeadlessResult RunHeadless(const std::vector<std::string>& args, const Program& program);
// With the system's own program.
HeadlessResult RunHeadless(const std::vector<std::string>& args);
// With the system's own program on a disk of the caller's (the fuzzers' memory disk).
HeadlessResult RunHeadless(const std::vector<std::string>& args, pc::Disk& disk);

// The system's own program (doralu::RunProgram).
int SystemProgram(pc::Machine& machine);

// The 25 rows as UTF-8 text, one line each.
std::string ScreenText(const pc::TextScreen& screen);

}  // namespace frontends
