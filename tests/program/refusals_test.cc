// The program refuses too old a DOS and too little memory with a message, before any wait.
#include <gtest/gtest.h>

#include <string>

#include "pc/host.h"
#include "pc/machine.h"
#include "program/run_program.h"
#include "screen_check.h"

namespace doralu {
namespace {

using testing::expectText;
using testing::TempDir;

// Switches the machine off at the first moment the program waits for anything.
class OffAtFirstWait : public pc::Host {
 public:
  void Idle(pc::Machine&, const pc::IdleRequest&) override { throw pc::PowerOff{42}; }
  void PlayTone(const pc::Tone&) override {}
};

struct Outcome {
  bool waited = false;  // the program got as far as waiting: it was not refused
  int status = -1;
  pc::TextScreen screen;
};

Outcome RunUntilFirstWait(uint8_t dosMajor, uint8_t dosMinor, uint16_t memoryKB,
                          const std::string& dir) {
  pc::MachineConfig config;
  config.dosMajor = dosMajor;
  config.dosMinor = dosMinor;
  config.memoryKB = memoryKB;
  config.directory = dir;
  pc::Machine machine(config);
  OffAtFirstWait host;
  machine.SetHost(&host);
  Outcome outcome;
  try {
    outcome.status = RunProgram(machine);
  } catch (const pc::PowerOff&) {
    outcome.waited = true;
  }
  machine.Snapshot(outcome.screen);
  return outcome;
}

TEST(RefusalsTest, DosVersionAndMemoryLimits) {
  struct Case {
    uint8_t dosMajor, dosMinor;
    uint16_t memoryKB;
    const char* message;  // nullptr: the program goes on
    int cursorRow;        // 1-based, after the message
  };
  const Case cases[] = {
      {2, 0, 640, "Requires Dos 2.1 or later", 2},
      {2, 9, 640, "Requires Dos 2.1 or later", 2},
      {1, 99, 640, "Requires Dos 2.1 or later", 2},
      {2, 0, 256, "Requires Dos 2.1 or later", 2},  // the DOS check comes first
      {2, 10, 640, nullptr, 0},
      {3, 30, 447, "Program too big to fit in memory", 3},
      {6, 22, 256, "Program too big to fit in memory", 3},
      {6, 22, 448, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "DOS " << int(c.dosMajor) << "." << int(c.dosMinor) << ", "
                                      << c.memoryKB << " KB");
    TempDir dir;
    const Outcome outcome = RunUntilFirstWait(c.dosMajor, c.dosMinor, c.memoryKB, dir.path());
    if (c.message == nullptr) {
      EXPECT_TRUE(outcome.waited);
      continue;
    }
    ASSERT_FALSE(outcome.waited);
    EXPECT_EQ(outcome.status, 1);
    expectText(outcome.screen, 1, 1, c.message, 0x07);
    EXPECT_EQ(outcome.screen.cells[0][std::string(c.message).size()].ch, ' ');
    EXPECT_EQ(outcome.screen.cursorRow, c.cursorRow - 1);
    EXPECT_EQ(outcome.screen.cursorColumn, 0);
  }
}

}  // namespace
}  // namespace doralu
