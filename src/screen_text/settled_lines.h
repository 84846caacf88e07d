#pragma once
// When a running game's screen is read out, for the terminal's --lines and the page's live
// region alike: when it settles, that is when the program waits for a key, or when the screen
// has stood still a moment while the program waits on the clock (the pause after a spin, the
// computer's turn, a notice); then the lines that changed (LineFeed).

#include <cstdint>
#include <string>
#include <vector>

#include "pc/host.h"
#include "screen_text/screen_lines.h"

namespace pc {
class Machine;
}

namespace screen_text {

class SettledLines {
 public:
  // A screen that stands still this long counts as settled, as a player would read it by then.
  static constexpr uint64_t kStillUs = 400000;
  // The most still time one idle point adds: a host that stalls (a loaded machine) and wakes
  // late finds the emulated clock caught up by the whole stall, time the program had no chance
  // to change the screen in (a winner display's rings would be read as settled).
  static constexpr uint64_t kStepUs = 100000;

  // At an idle point of the program: the lines to say now, empty when nothing is to be said.
  std::vector<std::string> AtIdle(const pc::Machine& machine, const pc::IdleRequest& request);
  // The lines of the screen as it stands, if it changed since the last said.
  std::vector<std::string> Now(const pc::Machine& machine);
  // Whether the program waits for input: a blocking read, or polls the machine found quiet.
  static bool Waits(const pc::IdleRequest& request);
  // Whether the screen has stood still for kStillUs, as counted at idle points.
  bool Still(const pc::Machine& machine) const;
  // The emulated moment the screen as it stands will count as still, if it stays so.
  uint64_t StillAtUs(const pc::Machine& machine) const;
  // The emulated moment an unsaid change will count as settled (a host wakes then to say it),
  // or pc::kNever.
  uint64_t SettlesAtUs(const pc::Machine& machine) const;

 private:
  LineFeed feed_;
  uint64_t saidVersion_ = UINT64_MAX;
  uint64_t seenVersion_ = UINT64_MAX;
  uint64_t stillUs_ = 0;     // still time counted since the screen last changed
  uint64_t lastIdleUs_ = 0;  // emulated moment of the last idle point
};

}  // namespace screen_text
