#pragma once
// Where the 720 x 400 picture sits in the window, and which virtual mouse position a window
// pixel stands for. The picture is centred; with the 4:3 option its height is stretched to three
// quarters of its width, as a PC monitor showed 400 lines. Scaled by whole numbers only it
// stays in a black field; sharp, it fills the window keeping its shape, drawn at the largest
// whole multiple (nearest neighbour, so the dots stay crisp) and smoothed the rest of the way.
// A window smaller than the picture shrinks it to fit.

#include <cstdint>

namespace frontends {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

enum class Scaling : uint8_t { Sharp, Integer };

Rect FitPicture(int windowWidth, int windowHeight, bool aspect43,
                Scaling scaling = Scaling::Integer);

// The whole multiple of the 720 x 400 dots that a sharp picture of this size is drawn at before
// it is smoothed to its size (1 for a picture smaller than the dots).
int WholeScale(const Rect& picture);

// The mouse driver's virtual screen in text mode: 8 x 8 per cell, 640 x 200.
inline constexpr int kVirtualWidth = 640;
inline constexpr int kVirtualHeight = 200;

struct VirtualPoint {
  int x = 0, y = 0;
  bool operator==(const VirtualPoint&) const = default;
};

// A window pixel to the driver's virtual coordinates; outside the picture (the letterbox
// bars) the position is clamped to the nearest edge.
VirtualPoint VirtualFromWindow(int px, int py, const Rect& picture);

}  // namespace frontends
