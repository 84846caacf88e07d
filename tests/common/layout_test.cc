#include "frontends/common/layout.h"

#include <gtest/gtest.h>

namespace frontends {
namespace {

TEST(Layout, WholeNumberScalesCentredInTheWindow) {
  struct Case {
    int w, h;
    bool aspect;
    Rect picture;
  } cases[] = {
      {720, 400, false, {0, 0, 720, 400}},        {1440, 800, false, {0, 0, 1440, 800}},
      {1920, 1080, false, {240, 140, 1440, 800}}, {1000, 1000, false, {140, 300, 720, 400}},
      {720, 540, true, {0, 0, 720, 540}},         {1920, 1080, true, {240, 0, 1440, 1080}},
      {2000, 1200, true, {280, 60, 1440, 1080}},  {360, 400, false, {0, 100, 360, 200}},
      {720, 100, false, {270, 0, 180, 100}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitPicture(c.w, c.h, c.aspect), c.picture) << c.w << "x" << c.h << " " << c.aspect;
}

TEST(Layout, WindowPixelsToVirtualMouseCoordinates) {
  const Rect picture = FitPicture(1920, 1080, false);  // 2x at (240, 140)
  struct Case {
    int px, py;
    VirtualPoint v;
  } cases[] = {
      {240, 140, {0, 0}},            // top left dot
      {240 + 17, 140 + 31, {7, 7}},  // still the first cell
      {240 + 18, 140 + 32, {8, 8}},  // the second cell starts after 9 x 2 dots, 16 x 2 lines
      {240 + 1439, 140 + 799, {639, 199}},
      {0, 0, {0, 0}},  // the letterbox bars clamp to the nearest edge
      {1919, 1079, {639, 199}},
      {100, 500, {0, 90}},
      {1000, -40, {337, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualFromWindow(c.px, c.py, picture), c.v) << c.px << "," << c.py;
  // In cells: column = x / 8, row = y / 8, for every dot of a cell.
  for (int row : {0, 12, 24})
    for (int col : {0, 39, 79})
      for (int dx : {0, 17})
        for (int dy : {0, 31}) {
          const VirtualPoint v =
              VirtualFromWindow(240 + col * 18 + dx, 140 + row * 32 + dy, picture);
          EXPECT_EQ(v.x / 8, col);
          EXPECT_EQ(v.y / 8, row);
        }
}

}  // namespace
}  // namespace frontends
