// Starting the program on a machine, the same for every front end: whatever ends the program,
// the host is detached afterwards and the end says how, with status 3 and a message for an
// exception nobody expected.

#include "frontends/common/start_program.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "frontends/common/exit_status.h"
#include "pc/machine.h"

namespace frontends {
namespace {

class CountingHost : public pc::Host {
 public:
  void Idle(pc::Machine&, const pc::IdleRequest&) override { ++idles; }
  void PlayTone(const pc::Tone&) override {}
  int idles = 0;
};

TEST(StartProgram, CatchesEveryEndAndDetachesTheHost) {
  struct Case {
    const char* what;
    Program program;
    ProgramEnd::How how;
    int status;
    std::string failure;
  };
  const Case cases[] = {
      {"the program returns", [](pc::Machine&) { return 5; }, ProgramEnd::How::Returned, 5, ""},
      {"the host switches the machine off", [](pc::Machine&) -> int { throw pc::PowerOff{7}; },
       ProgramEnd::How::PoweredOff, 7, ""},
      {"an exception", [](pc::Machine&) -> int { throw std::runtime_error("boom"); },
       ProgramEnd::How::Failed, kExitFailure, "the program failed: boom"},
      {"something not an exception", [](pc::Machine&) -> int { throw 42; }, ProgramEnd::How::Failed,
       kExitFailure, "the program failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::Machine machine;
    CountingHost host;
    int idlesDuring = -1;
    const ProgramEnd end = StartProgram(machine, host, [&](pc::Machine& m) {
      m.Idle({m.nowUs() + 10, pc::KeyRead::None});  // the host is attached meanwhile
      idlesDuring = host.idles;
      return c.program(m);
    });
    EXPECT_EQ(idlesDuring, 1);
    EXPECT_EQ(end.how, c.how);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.failure, c.failure);
    EXPECT_EQ(EndReport(machine, end), c.failure.empty() ? "" : "doralu: " + c.failure + "\n");
    // Detached: an idle point reaches no host (a blocking read with none switches off).
    EXPECT_THROW(machine.Idle({pc::kNever, pc::KeyRead::Blocking}), pc::PowerOff);
    EXPECT_EQ(host.idles, 1);
  }
}

}  // namespace
}  // namespace frontends
