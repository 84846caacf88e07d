#pragma once
// What a live front end shows of the machine's screen: the snapshot and blink phase it last
// rendered, and the frame. The frame is rendered anew only when the screen changed or the
// blink phase moved on to something the screen shows.

#include <cstdint>

#include "frontends/common/raster.h"
#include "pc/host.h"

namespace pc {
class Machine;
}

namespace frontends {

class ShownScreen {
 public:
  // Renders the frame when the machine's screen or its visible blink phase changed since the
  // last time (always when forced); true when it did.
  bool Update(pc::Machine& machine, const Font& font, bool force);

  const Frame& frame() const { return frame_; }
  const pc::TextScreen& screen() const { return screen_; }
  // The blink phase the frame shows, as far as the screen shows it (VisiblePhase).
  BlinkPhase phase() const { return VisiblePhase(screen_, phase_); }
  // Whether the machine's screen changed after the frame was rendered.
  bool Stale(const pc::Machine& machine) const;
  // The next emulated moment the picture changes by itself (blink), or pc::kNever.
  uint64_t NextBlinkUs(uint64_t nowUs) const;

 private:
  Frame frame_;
  pc::TextScreen screen_;
  uint64_t version_ = UINT64_MAX;
  BlinkPhase phase_;
};

}  // namespace frontends
