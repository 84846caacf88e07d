#pragma once
// The game tests' host: it plays a script of input steps (a key, a mouse move, a check of the
// screen) one at a time when the program reads the keyboard, keeps the screen as it stood at
// each of those moments and the tones, and lets simulated time jump to whatever the program
// waits for. A key wait beyond the script is a fault of the code under test: the machine is
// switched off.

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"
#include "support/screen.h"

namespace doralu::testing {

class ScriptedHost : public pc::Host {
 public:
  using Step = std::function<void(pc::Machine&)>;
  // Exit statuses of the switch-off: a key wait beyond the script, emulated time past limitUs.
  static constexpr int kUnscriptedWait = 97;
  static constexpr int kPastTimeLimit = 4;

  // Script steps.
  void Key(uint16_t keyWord) {
    script_.push_back([keyWord](pc::Machine& m) { m.PressKey(keyWord); });
  }
  template <class KeyWords>
  void Keys(const KeyWords& keyWords) {
    for (uint16_t k : keyWords) Key(k);
  }
  void Keys(std::initializer_list<uint16_t> keyWords) { Keys<>(keyWords); }
  // The pointer onto a text cell (1-based) with the given buttons held.
  void Mouse(int row, int column, uint8_t buttons) {
    script_.push_back([row, column, buttons](pc::Machine& m) {
      m.MoveMouse((column - 1) * 8, (row - 1) * 8, buttons);
    });
  }
  // A check run when the program next reads the keyboard.
  void Then(std::function<void()> check) {
    script_.push_back([check = std::move(check)](pc::Machine&) { check(); });
  }
  bool ScriptDone() const { return script_.empty(); }

  // Steps run when the program waits for a key; with deliverOnPoll also when it only polls,
  // each after skipPolls polls. Once the script is used up, readsAfterScript more reads pass
  // (a polling loop may still run on a held mouse button for a few passes) before the machine
  // is switched off.
  bool deliverOnPoll = false;
  int skipPolls = 0;
  int readsAfterScript = 0;
  // Emulated time after which the machine is switched off, so a wait that never ends fails.
  uint64_t limitUs = 4 * 3600'000'000ull;
  std::vector<pc::Tone> tones;
  std::vector<pc::TextScreen> screensAtKeyWait;
  pc::KeyRead lastKeyRead = pc::KeyRead::None;
  // Runs at each key wait before the step: what the user does while a box waits.
  std::function<void()> onKeyWait;

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    if (machine.nowUs() > limitUs) throw pc::PowerOff{kPastTimeLimit};
    const bool readsKey = request.keyRead == pc::KeyRead::Blocking ||
                          (deliverOnPoll && request.keyRead == pc::KeyRead::NoWait);
    if (readsKey && (script_.empty() || polls_++ >= skipPolls)) {
      polls_ = 0;
      lastKeyRead = request.keyRead;
      if (script_.empty() && readsAfterScript-- > 0) return;
      screensAtKeyWait.push_back(Snapshot(machine));
      if (onKeyWait) onKeyWait();
      if (script_.empty()) throw pc::PowerOff{kUnscriptedWait};
      const Step next = std::move(script_.front());
      script_.pop_front();
      next(machine);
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
  std::deque<Step> script_;
  int polls_ = 0;
};

}  // namespace doralu::testing
