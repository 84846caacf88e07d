// Live games seed their reels from the time of day the PC powered on at, which comes from the
// host: two games started a second apart, with the same keys at the same moments after start,
// give different first spins, and the same second gives the same ones. The host's clocks are
// faked, so the runs take no wall time and repeat exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontends/headless/headless_runner.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "support/fake_host_clock.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace doralu {
namespace {

using testing::FakeHostClock;

const std::string kSetupFile =
    "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
    "\"One\"\r\n\"50\"\r\n\" 4\",\" 6\",\" 6\",\" 1\",\"\",\" 0\"\r\n\"Version 1.3\"\r\n";

// A live host on the fake clock: it sleeps until the polled source changes, presses Space once
// the given time after power-on, and switches off at the first key wait after that, keeping
// the screen the spin left.
class SpinOnceHost : public pc::Host {
 public:
  SpinOnceHost(FakeHostClock& clock, uint64_t spaceAtUs) : clock_(clock), spaceAtUs_(spaceAtUs) {}
  pc::TextScreen afterSpin;

  void Idle(pc::Machine& m, const pc::IdleRequest& request) override {
    const bool keyRead =
        request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait;
    if (keyRead && pressed_ && request.keyRead == pc::KeyRead::Blocking) {
      m.Snapshot(afterSpin);
      throw pc::PowerOff{0};
    }
    if (keyRead && !pressed_ && m.nowUs() >= spaceAtUs_) {
      pressed_ = true;
      m.PressKey(testing::kKeySpace);
      return;
    }
    uint64_t wake = request.wakeAtUs;
    if (!pressed_) wake = std::min(wake, spaceAtUs_);
    if (wake == pc::kNever) throw pc::PowerOff{2};  // nothing will ever come
    if (wake > m.nowUs()) clock_.SleepUs(wake - m.nowUs());
  }
  void PlayTone(const pc::Tone&) override {}

 private:
  FakeHostClock& clock_;
  uint64_t spaceAtUs_;
  bool pressed_ = false;
};

// The screen after the first spin of a live game powered on at that local time.
pc::TextScreen FirstSpin(uint32_t localSeconds) {
  testing::TempDir dir;
  dir.Write("ZEL.DAT", kSetupFile);
  FakeHostClock clock(localSeconds);
  pc::MachineConfig config;
  config.clock = pc::ClockMode::Live;
  config.hostClock = &clock;
  config.directory = dir.path().string();
  pc::Machine machine(config);
  SpinOnceHost host(clock, 1'500'000);
  machine.SetHost(&host);
  try {
    frontends::SystemProgram(machine);
  } catch (const pc::PowerOff&) {
  }
  machine.SetHost(nullptr);
  return host.afterSpin;
}

TEST(LiveStart, TwoGamesStartedASecondApartSpinDifferently) {
  const uint32_t at = 15 * 3600 + 30 * 60;
  const pc::TextScreen first = FirstSpin(at);
  ASSERT_EQ(testing::RowText(first, 4, 3, 6), "Player") << "the game had started";
  EXPECT_EQ(testing::ScreenDiff(FirstSpin(at), first), "") << "the same second, the same spin";
  EXPECT_NE(testing::ScreenDiff(FirstSpin(at + 1), first), "") << "a second later, another";
}

}  // namespace
}  // namespace doralu
