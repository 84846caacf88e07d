/*
 * Computes the rectangle the picture fills in a window, then uses that same rectangle to turn
 * window pixels into virtual mouse coordinates.
 */
#include "frontends/common/layout.h"

#include <algorithm>

#include "frontends/common/raster.h"

namespace frontends {

Rect FitPicture(int windowWidth, int windowHeight, bool aspect43) {
  const int pictureW = kFrameWidth, pictureH = aspect43 ? kFrameWidth * 3 / 4 : kFrameHeight;
  Rect r;
  const int scale = std::min(windowWidth / pictureW, windowHeight / pictureH);
  if (scale >= 1) {
    r.w = pictureW * scale;
    r.h = pictureH * scale;
  } else if (int64_t(windowWidth) * pictureH <= int64_t(windowHeight) * pictureW) {
    // Width is the tighter side here: a 360 x 300 window gives a 360 x 200 picture. The floor of 1
    // keeps both sides positive even when the window is empty.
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

VirtualPoint VirtualFromWindow(int px, int py, const Rect& p) {
  if (p.w <= 0 || p.h <= 0) return {};
  const int64_t x = (int64_t(px) - p.x) * kVirtualWidth / p.w;
  const int64_t y = (int64_t(py) - p.y) * kVirtualHeight / p.h;
  return {int(std::clamp<int64_t>(x, 0, kVirtualWidth - 1)),
          int(std::clamp<int64_t>(y, 0, kVirtualHeight - 1))};
}

}  // namespace frontends
