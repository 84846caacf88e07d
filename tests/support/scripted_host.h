#pragma once
// The game tests' host: it types scripted keys when the program reads the keyboard, keeps the
// screen as it stood at each of those moments and the tones, and lets simulated time jump to
// whatever the program waits for. A key wait beyond the script is a fault of the code under
// test: the machine is switched off.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"
#include "support/screen.h"

namespace doralu::testing {

class ScriptedHost : public pc::Host {
 public:
  // Exit statuses of the switch-off: a key wait beyond the script, emulated time past limitUs.
  static constexpr int kUnscriptedWait = 97;
  static constexpr int kPastTimeLimit = 4;

  std::deque<uint16_t> keys;
  // Keys go in when the program waits for one; with deliverOnPoll also when it only polls (and
  // a poll beyond the script then switches the machine off too), each after skipPolls polls.
  bool deliverOnPoll = false;
  int skipPolls = 0;
  // Emulated time after which the machine is switched off, so a wait that never ends fails.
  uint64_t limitUs = 4 * 3600'000'000ull;
  std::vector<pc::Tone> tones;
  std::vector<pc::TextScreen> screensAtKeyWait;
  // Runs at each key wait before the key is typed: what the user does while a box waits.
  std::function<void()> onKeyWait;

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    if (machine.nowUs() > limitUs) throw pc::PowerOff{kPastTimeLimit};
    const bool readsKey = request.keyRead == pc::KeyRead::Blocking ||
                          (deliverOnPoll && request.keyRead == pc::KeyRead::NoWait);
    if (readsKey && (keys.empty() || polls_++ >= skipPolls)) {
      polls_ = 0;
      screensAtKeyWait.push_back(Snapshot(machine));
      if (onKeyWait) onKeyWait();
      if (keys.empty()) throw pc::PowerOff{kUnscriptedWait};
      machine.PressKey(keys.front());
      keys.pop_front();
      return;
    }
    if (request.wakeAtUs != pc::kNever && request.wakeAtUs > machine.nowUs()) {
      machine.AdvanceTo(request.wakeAtUs);
    } else {
      machine.AdvanceTo(machine.nowUs() + 1000);
    }
  }
  void PlayTone(const pc::Tone& tone) override { tones.push_back(tone); }

 private:
  int polls_ = 0;
};

}  // namespace doralu::testing
