#pragma once
// Animated pictures of the emulated screen as GIF files (giflib): the window's rasteriser, one
// frame for each recorded screen, each shown for the emulated time until the next.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/pictures.h"

namespace frontends {

// A frame of the file: which recorded screen, and for how many hundredths of a second.
struct GifFrameTime {
  size_t index = 0;
  int centiseconds = 0;
  bool operator==(const GifFrameTime&) const = default;
};

// The display times of screens recorded at momentsUs (ascending), the last shown until endUs.
// The moments are rounded to hundredths on the recording's own clock, so the times add up to
// its length; a screen that would show for less than two hundredths, which viewers stretch to
// a tenth, gives way to the next one, and the last shows for two at least.
std::vector<GifFrameTime> GifFrameTimes(const std::vector<uint64_t>& momentsUs, uint64_t endUs);

// Writes the recording as a GIF that loops for ever; on failure `error` says why.
bool SaveScreenGif(const std::string& path, const std::vector<RecordedScreen>& frames,
                   uint64_t endUs, std::string& error);

}  // namespace frontends
