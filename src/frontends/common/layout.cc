/*
 * Fits the picture into the window as a centred rectangle, which the other functions then measure
 * against to find a drawing scale or a mouse position.
 */
#include "frontends/common/layout.h"

#include <algorithm>

#include "frontends/common/raster.h"

namespace frontends {

Rect FitPicture(int windowWidth, int windowHeight, bool aspect43, Scaling scaling) {
  const int pictureW = kFrameWidth, pictureH = aspect43 ? kFrameWidth * 3 / 4 : kFrameHeight;
  Rect r;
  const int scale = std::min(windowWidth / pictureW, windowHeight / pictureH);
  // A scale of 0 means a window smaller than the picture, so Integer too falls through to the
  // proportional fit.
  if (scale >= 1 && scaling == Scaling::Integer) {
    r.w = pictureW * scale;
    r.h = pictureH * scale;
  } else if (int64_t(windowWidth) * pictureH <= int64_t(windowHeight) * pictureW) {
    // Width is the tighter side: 1000 x 800 for 720 x 400 gives 1000 x 555.
    r.w = std::max(windowWidth, 1);
    r.h = std::max(int(int64_t(r.w) * pictureH / pictureW), 1);
  } else {
    r.h = std::max(windowHeight, 1);
    r.w = std::max(int(int64_t(r.h) * pictureW / pictureH), 1);
  }
  r.x = (windowWidth - r.w) / 2;
  r.y = (windowHeight - r.h) / 2;
  return r;
}

int WholeScale(const Rect& picture) {
  return std::max(std::min(picture.w / kFrameWidth, picture.h / kFrameHeight), 1);
}

VirtualPoint VirtualFromWindow(int px, int py, const Rect& p) {
  if (p.w <= 0 || p.h <= 0) return {};
  // The middle of the pixel counts, so a pixel that a cell's edge cuts goes to the cell that
  // covers most of it.
  const int64_t x = ((int64_t(px) - p.x) * 2 + 1) * kVirtualWidth / (2 * int64_t(p.w));
  // In a 400-line picture at y 0, pixel 399 gives 799 * 200 / 800 = 199, the last row.
  const int64_t y = ((int64_t(py) - p.y) * 2 + 1) * kVirtualHeight / (2 * int64_t(p.h));
  return {int(std::clamp<int64_t>(x, 0, kVirtualWidth - 1)),
          int(std::clamp<int64_t>(y, 0, kVirtualHeight - 1))};
}

}  // namespace frontends
