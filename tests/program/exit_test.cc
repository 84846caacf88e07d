// Esc between spins: blinking back on, plain colours, a cleared screen, status 0.
#include <gtest/gtest.h>

#include "pc/host.h"
#include "pc/machine.h"
#include "program/run_program.h"
#include "screen_check.h"

namespace doralu {
namespace {

using testing::kColorSetupFile;
using testing::TempDir;

// Presses Esc at the first keyboard read, keeping the screen as it was then.
class EscAtFirstKey : public pc::Host {
 public:
  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    if (request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait) {
      if (pressed_) throw pc::PowerOff{42};  // the program did not end on Esc
      machine.Snapshot(atKey);
      machine.PressKey(0x011B);
      pressed_ = true;
      return;
    }
    if (request.wakeAtUs != pc::kNever) machine.AdvanceTo(request.wakeAtUs);
  }
  void PlayTone(const pc::Tone&) override {}

  pc::TextScreen atKey;

 private:
  bool pressed_ = false;
};

TEST(ExitTest, EscRestoresBlinkingAndClearsTheScreen) {
  for (pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Cga, pc::Adapter::Ega,
                              pc::Adapter::Mda, pc::Adapter::VgaMono}) {
    SCOPED_TRACE(static_cast<int>(adapter));
    TempDir dir;
    dir.Write("ZEL.DAT", kColorSetupFile);
    pc::MachineConfig config;
    config.adapter = adapter;
    config.directory = dir.path();
    pc::Machine machine(config);
    EscAtFirstKey host;
    machine.SetHost(&host);
    ASSERT_EQ(RunProgram(machine), 0);
    pc::TextScreen after;
    machine.Snapshot(after);
    if (adapter != pc::Adapter::Mda) {
      EXPECT_FALSE(host.atKey.blinkEnabled) << "bright backgrounds while playing";
    }
    EXPECT_TRUE(after.blinkEnabled);
    for (int row = 0; row < pc::kRows; ++row) {
      for (int column = 0; column < pc::kColumns; ++column) {
        ASSERT_EQ(after.cells[row][column], (pc::Cell{' ', 0x07})) << row + 1 << "," << column + 1;
      }
    }
  }
}

}  // namespace
}  // namespace doralu
