#include "frontends/common/live_scheduler.h"

#include <algorithm>

namespace frontends {

bool LiveScheduler::TakesInput(const pc::IdleRequest& request) {
  (void)request;
  return true;
}

bool LiveScheduler::Returns(const pc::IdleRequest& request, uint64_t nowUs, bool delivered) {
  return (delivered && !request.computing) || nowUs >= request.wakeAtUs;
}

bool LiveScheduler::FrameDue(uint64_t nowUs) const {
  return !presented_ || nowUs - lastPresentUs_ >= frameUs_;
}

void LiveScheduler::Presented(uint64_t nowUs) {
  presented_ = true;
  lastPresentUs_ = nowUs;
}

uint64_t LiveScheduler::WakeAt(const pc::IdleRequest& request, uint64_t nowUs,
                               const Due& due) const {
  uint64_t wake = std::min({request.wakeAtUs, due.blinkUs, due.hostUs});
  if (TakesInput(request)) wake = std::min(wake, due.repeatUs);
  // A change not yet shown goes out at the next frame (one due now the host has just shown).
  if (due.stale && !FrameDue(nowUs)) wake = std::min(wake, lastPresentUs_ + frameUs_);
  if (due.speaker) wake = std::min(wake, nowUs + kAudioTopUpUs);
  return wake;
}

}  // namespace frontends
