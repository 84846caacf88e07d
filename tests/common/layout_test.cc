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

// Sharp: the picture fills the window keeping its shape, drawn at the largest whole multiple
// first. A whole-multiple window gets the whole-multiple picture; a smaller one shrinks as ever.
TEST(Layout, SharpPicturesFillTheWindowKeepingTheirShape) {
  struct Case {
    int w, h;
    bool aspect;
    Rect picture;
    int wholeScale;
  } cases[] = {
      {1280, 800, false, {0, 44, 1280, 711}, 1},   {1366, 768, false, {0, 5, 1366, 758}, 1},
      {1920, 1080, false, {0, 7, 1920, 1066}, 2},  {3840, 2160, false, {0, 13, 3840, 2133}, 5},
      {1440, 800, false, {0, 0, 1440, 800}, 2},    {1000, 2000, false, {0, 722, 1000, 555}, 1},
      {1920, 1080, true, {240, 0, 1440, 1080}, 2}, {1280, 800, true, {107, 0, 1066, 800}, 1},
      {2880, 2160, true, {0, 0, 2880, 2160}, 4},   {360, 400, false, {0, 100, 360, 200}, 1},
  };
  for (const Case& c : cases) {
    const Rect picture = FitPicture(c.w, c.h, c.aspect, Scaling::Sharp);
    EXPECT_EQ(picture, c.picture) << c.w << "x" << c.h << " " << c.aspect;
    EXPECT_EQ(WholeScale(picture), c.wholeScale) << c.w << "x" << c.h << " " << c.aspect;
  }
}

// Every cell's middle and corners map to that cell in a picture of no whole multiple.
TEST(Layout, SharpPicturesMapTheMouseToTheirCells) {
  const Rect picture = FitPicture(1366, 768, false, Scaling::Sharp);
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col)
      for (const double fx : {0.05, 0.5, 0.95})
        for (const double fy : {0.05, 0.5, 0.95}) {
          const int px = picture.x + int((col + fx) * picture.w / 80);
          const int py = picture.y + int((row + fy) * picture.h / 25);
          const VirtualPoint v = VirtualFromWindow(px, py, picture);
          ASSERT_EQ(v.x / 8, col) << px << "," << py;
          ASSERT_EQ(v.y / 8, row) << px << "," << py;
        }
  // The bars above and below count as the nearest row.
  EXPECT_EQ(VirtualFromWindow(683, 0, picture).y / 8, 0);
  EXPECT_EQ(VirtualFromWindow(683, 767, picture).y / 8, 24);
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
      {1000, -40, {338, 0}},  // the middle of pixel 760 of 1440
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
