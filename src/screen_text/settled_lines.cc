#include "screen_text/settled_lines.h"

#include <algorithm>

#include "pc/machine.h"

namespace screen_text {

std::vector<std::string> SettledLines::AtIdle(const pc::Machine& machine,
                                              const pc::IdleRequest& request) {
  const uint64_t nowUs = machine.nowUs();
  if (machine.screenVersion() != seenVersion_) {
    seenVersion_ = machine.screenVersion();
    stillUs_ = 0;
  } else {
    stillUs_ += std::min(nowUs - std::min(nowUs, lastIdleUs_), kStepUs);
  }
  lastIdleUs_ = nowUs;
  if (!Waits(request) && stillUs_ < kStillUs) return {};
  return Now(machine);
}

bool SettledLines::Waits(const pc::IdleRequest& request) {
  // A poll between drawings (a winner display's key check after each ring) is not a wait; a
  // poll the machine found quiet (only input polled for a while, at a keyboard check or a mouse
  // query) is: nothing the program sees changes before input comes.
  return request.keyRead == pc::KeyRead::Blocking || request.wakeAtUs == pc::kNever;
}

std::vector<std::string> SettledLines::Now(const pc::Machine& machine) {
  const uint64_t version = machine.screenVersion();
  if (version == saidVersion_) return {};
  saidVersion_ = version;
  pc::TextScreen screen;
  machine.Snapshot(screen);
  return feed_.Next(screen);
}

bool SettledLines::Still(const pc::Machine& machine) const {
  return machine.screenVersion() == seenVersion_ && stillUs_ >= kStillUs;
}

uint64_t SettledLines::StillAtUs(const pc::Machine& machine) const {
  // A change not seen at an idle point yet is seen at the next one; a seen one counts at most
  // a step of still time per idle point, so the host wakes at least that often.
  if (machine.screenVersion() != seenVersion_) return machine.nowUs() + kStepUs;
  return lastIdleUs_ + std::min(kStepUs, kStillUs - std::min(kStillUs, stillUs_));
}

uint64_t SettledLines::SettlesAtUs(const pc::Machine& machine) const {
  return machine.screenVersion() == saidVersion_ ? pc::kNever : StillAtUs(machine);
}

}  // namespace screen_text
