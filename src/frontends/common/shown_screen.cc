/*
 * Takes a new snapshot only when the machine's version number moved, then renders if that, a
 * visible blink change or force calls for it.
 */
#include "frontends/common/shown_screen.h"

#include "pc/machine.h"

namespace frontends {

bool ShownScreen::Update(pc::Machine& machine, const Font& font, bool force) {
  bool changed = force;
  const uint64_t version = machine.screenVersion();
  if (version != version_) {
    machine.Snapshot(screen_);
    version_ = version;
    changed = true;
  }
  const BlinkPhase phase = BlinkPhaseAt(screen_.adapter, machine.nowUs());
  // Both phases are judged against the current screen, so a toggle with nothing blinking causes no
  // render.
  if (VisiblePhase(screen_, phase) != VisiblePhase(screen_, phase_)) changed = true;
  if (!changed) return false;
  RenderScreen(screen_, font, phase, frame_);
  phase_ = phase;
  return true;
}

bool ShownScreen::Stale(const pc::Machine& machine) const {
  return machine.screenVersion() != version_;
}

uint64_t ShownScreen::NextBlinkUs(uint64_t nowUs) const {
  return ScreenBlinks(screen_) ? NextBlinkChangeUs(screen_.adapter, nowUs) : pc::kNever;
}

}  // namespace frontends
