#include "screen_text/settled_lines.h"

#include "pc/machine.h"

namespace screen_text {

std::vector<std::string> SettledLines::AtIdle(const pc::Machine& machine,
                                              const pc::IdleRequest& request) {
  const uint64_t nowUs = machine.nowUs();
  if (machine.screenVersion() != seenVersion_) {
    seenVersion_ = machine.screenVersion();
    seenAtUs_ = nowUs;
  }
  const bool keyboardRead =
      request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait;
  if (!keyboardRead && nowUs - seenAtUs_ < kStillUs) return {};
  return Now(machine);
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
  return machine.screenVersion() == seenVersion_ && machine.nowUs() - seenAtUs_ >= kStillUs;
}

uint64_t SettledLines::SettlesAtUs(const pc::Machine& machine) const {
  if (machine.screenVersion() == saidVersion_) return pc::kNever;
  // A change not seen at an idle point yet is seen at the next one.
  if (machine.screenVersion() != seenVersion_) return machine.nowUs() + kStillUs;
  return seenAtUs_ + kStillUs;
}

}  // namespace screen_text
