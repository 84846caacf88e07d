// The headless runner driving the game itself: the moments its output actions show.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include "frontends/headless/headless_runner.h"
#include "support/frontend_temp_dir.h"

namespace frontends {
namespace {

TEST(HeadlessGame, AfterAWaitTheScreenIsThatMomentsOtherwiseTheSettledOne) {
  const TempDir dir;
  // A first start shows its notice while it waits; right after a wait it can be seen.
  const auto during = RunHeadless({"--dir", dir.path(), "wait:5", "screen", "wait:35", "screen"});
  ASSERT_EQ(during.exitStatus, 0) << during.err;
  EXPECT_EQ(during.err, "ended: script\n");
  ASSERT_EQ(during.screens.size(), 2u);
  const std::string notice = ScreenText(during.screens[0]);
  const std::string first = ScreenText(during.screens[1]);
  EXPECT_NE(notice.find("ZEL.DAT"), std::string::npos) << notice;
  EXPECT_EQ(notice.find("F2=Setup"), std::string::npos) << notice;
  EXPECT_NE(first.find("F2=Setup"), std::string::npos) << first;

  // Without a wait the output waits for the game to read the keyboard: the first screen.
  const TempDir fresh;
  const auto settled = RunHeadless({"--dir", fresh.path(), "screen", "time"});
  ASSERT_EQ(settled.screens.size(), 1u) << settled.err;
  EXPECT_EQ(settled.screens[0].cells, during.screens[1].cells);
  EXPECT_GE(settled.out.substr(settled.out.size() - 12), "12:00:30.00\n") << settled.out;
}

TEST(HeadlessGame, DumpHoldsTheCellsTheScreenShows) {
  const TempDir dir;
  const auto r = RunHeadless({"--dir", dir.path(), "--no-mouse", "dump:" + (dir / "page0")});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  ASSERT_EQ(r.screens.size(), 1u);
  std::ifstream in(dir / "page0", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 4000u);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const size_t at = static_cast<size_t>(row * 80 + column) * 2;
      const pc::Cell& cell = r.screens[0].cells[row][column];
      ASSERT_EQ(static_cast<uint8_t>(bytes[at]), cell.ch) << row << "," << column;
      ASSERT_EQ(static_cast<uint8_t>(bytes[at + 1]), cell.attr) << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace frontends
