#pragma once
// Animated pictures of the emulated screen as GIF files (giflib): the window's rasteriser, one
// frame for each recorded screen, each shown for the emulated time until the next.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/pictures.h"
#include "pc/host.h"

namespace frontends {

// A frame of the file: which recorded screen, and for how many hundredths of a second.
struct GifFrameTime {
  size_t index = 0;
  int centiseconds = 0;
  bool operator==(const GifFrameTime&) const = default;
};

// The display times of screens as they arrive, one screen of look-ahead. The moments are
// rounded to hundredths on the recording's own clock, so the times add up to its length; a
// screen that would show for less than two hundredths, which viewers stretch to a tenth, gives
// way to the next one, and the last shows for two at least.
class GifFrameClock {
 public:
  // A screen arrives at atUs (not before the one before): the hundredths the screen waiting
  // before it shows for, or 0 when none waited or the new one takes its place.
  int Arrive(uint64_t atUs);
  // The hundredths the last screen shows for, the recording ending at endUs.
  int End(uint64_t endUs) const;

 private:
  int64_t Hundredths(uint64_t us) const;
  bool started_ = false;
  uint64_t startUs_ = 0;
  int64_t waitingSince_ = 0;  // the waiting screen's start, in hundredths
};

// The display times of screens recorded at momentsUs (ascending), the last shown until endUs,
// by GifFrameClock.
std::vector<GifFrameTime> GifFrameTimes(const std::vector<uint64_t>& momentsUs, uint64_t endUs);

// A gif: recording written as it goes: each screen is encoded once the next one shows how long
// it stays, so the recording holds two screens, however long it runs.
class ScreenRecording {
 public:
  virtual ~ScreenRecording() = default;
  // The screen shown from atUs (not before the last one's) on.
  virtual void Add(const pc::TextScreen& screen, uint64_t atUs) = 0;
  // Ends the recording at endUs and completes the file: an error message, or nothing. Until
  // then the file is a scratch file (pc/output_file.h), in place at the end.
  virtual std::optional<std::string> Finish(uint64_t endUs) = 0;
  // The bytes encoded so far.
  virtual uint64_t BytesWritten() const { return 0; }
};

// A recording into a GIF file at path that loops for ever. A file that cannot be written is
// reported when the recording finishes.
std::unique_ptr<ScreenRecording> RecordScreenGif(const std::string& path);

// Writes a whole recording at once, through RecordScreenGif; on failure `error` says why.
bool SaveScreenGif(const std::string& path, const std::vector<RecordedScreen>& frames,
                   uint64_t endUs, std::string& error);

}  // namespace frontends
