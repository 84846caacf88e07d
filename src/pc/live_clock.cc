#include "pc/live_clock.h"

#include <atomic>

#include "pc/host_clock.h"

namespace pc {

namespace {

std::atomic<uint32_t> gContinues{0};  // SIGCONTs so far
static_assert(std::atomic<uint32_t>::is_always_lock_free);

}  // namespace

LiveClock::LiveClock(HostClock& host)
    : host_(&host), lastRawUs_(host.MonotonicUs()), continuesSeen_(gContinues.load()) {
  originUs_ = static_cast<int64_t>(lastRawUs_);
}

uint64_t LiveClock::HostUs() {
  const uint64_t raw = host_->MonotonicUs();
  if (raw < lastRawUs_) backUs_ += lastRawUs_ - raw;
  lastRawUs_ = raw;
  return raw + backUs_;
}

uint64_t LiveClock::ElapsedUs() {
  if (const uint32_t continues = gContinues.load(std::memory_order_relaxed);
      continues != continuesSeen_) {
    continuesSeen_ = continues;
    if (!paused()) StartAt(lastElapsedUs_);  // stopped since the last reading
  }
  if (paused()) return lastElapsedUs_;
  const int64_t elapsed = static_cast<int64_t>(HostUs()) - originUs_;
  // The count never goes back either (a StartAt ahead of the host's time).
  if (elapsed > 0 && static_cast<uint64_t>(elapsed) > lastElapsedUs_)
    lastElapsedUs_ = static_cast<uint64_t>(elapsed);
  return lastElapsedUs_;
}

void LiveClock::StartAt(uint64_t elapsedUs) {
  // Signed: the host's clock may have run for less than elapsedUs (a web page's starts at 0
  // when the page loads).
  originUs_ = static_cast<int64_t>(HostUs()) - static_cast<int64_t>(elapsedUs);
  lastElapsedUs_ = elapsedUs;
}

void LiveClock::Pause() {
  if (pauses_++ == 0) ++pausesBegun_;
}

void LiveClock::Resume() {
  if (pauses_ == 0 || --pauses_ > 0) return;
  StartAt(lastElapsedUs_);
}

void LiveClock::NoteContinued() {
  gContinues.fetch_add(1, std::memory_order_relaxed);
}

uint32_t LiveClock::continues() {
  return gContinues.load(std::memory_order_relaxed);
}

void LiveClock::SleepUs(uint64_t us) {
  host_->SleepUs(us);
}

}  // namespace pc
