// Whole start-ups and main-loop keys through the headless runner, in simulated time.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "program/game_start.h"
#include "screen_check.h"

namespace doralu {
namespace {

using testing::expectCell;
using testing::expectText;
using testing::kColorSetupFile;
using testing::RowText;
using testing::TempDir;

// The attributes expected on one adapter: background colour in the high four bits, foreground in
// the low four.
struct Display {
  const char* adapter;
  int clearAttr;   // blanks of the cleared screen
  int promptAttr;  // "F2=Setup" and the words at the right
  int backgroundAttr;
  int frameAttr, fillAttr, textAttr;  // the drive-door box
};

// Tests pick rows by index, 0 as the colour display and 3 as the monochrome one, so reordering the
// table changes what they check.
const Display kDisplays[] = {
    {"vga", 0x7F, 0x7F, 0x70, 0x4F, 0x44, 0x40},
    {"ega", 0x7F, 0x7F, 0x70, 0x4F, 0x44, 0x40},
    {"cga", 0x7F, 0x7F, 0x70, 0x4F, 0x44, 0x40},
    {"mda", 0x07, 0x07, 0x00, 0x0F, 0x07, 0x07},
    {"hercules", 0x07, 0x07, 0x00, 0x0F, 0x07, 0x07},
    {"ega-mono", 0x07, 0x07, 0x00, 0x0F, 0x07, 0x07},
    {"vga-mono", 0x07, 0x07, 0x00, 0x0F, 0x07, 0x07},
};

// Each test gets a fresh directory, but all runs within one test share it. A setup file left by
// one run is therefore there for the next, which is why the loops below write theirs again on
// every pass.
class StartUpTest : public ::testing::Test {
 protected:
  // Options go ahead of the actions on the command line, whatever order the caller thinks of them
  // in; the adapter comes first.
  frontends::HeadlessResult Run(const char* adapter, std::vector<std::string> actions,
                                std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"--adapter", adapter};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), actions.begin(), actions.end());
    return testing::RunGameIn(dir, args);
  }

  TempDir dir;
};

// Trailing newlines are skipped first, so the final line break does not yield an empty result. For
// "ab\ncd\n" end is 4 and the newline before it is at 2, so the result is the 2 characters from 3,
// "cd". Output that is empty or all newlines gives an empty string, and a single line starts at 0.
std::string LastLine(const std::string& out) {
  const std::size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1,
                    end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// Rows and columns count from 1. The notice is bright white on black on every display, while the
// other labels take the display's own attribute.
void ExpectStartLabels(const pc::TextScreen& s, const Display& d) {
  expectText(s, 24, 18, kFirstScreenNotice, 0x0F);
  expectText(s, 1, 2, "F2=Setup", d.promptAttr);
  expectText(s, 1, 73, "Strike", d.promptAttr);
  expectText(s, 2, 73, "any key", d.promptAttr);
  expectText(s, 3, 73, "to spin", d.promptAttr);
}

TEST_F(StartUpTest, FirstScreenLabelsOnEveryDisplay) {
  // The spin test below expects 46 blanks where the notice stood, so a change of its length has to
  // be made there too.
  ASSERT_EQ(kFirstScreenNotice.size(), 46u);
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.adapter);
    dir.Write("ZEL.DAT", kColorSetupFile);
    const auto result = Run(d.adapter, {"screen"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(result.screens.size(), 1u);
    const pc::TextScreen& s = result.screens[0];
    ExpectStartLabels(s, d);
    // Outside the machine the screen shows the display's cleared colours.
    expectCell(s, 12, 78, ' ', d.clearAttr);
    expectCell(s, 25, 1, ' ', d.clearAttr);
    EXPECT_FALSE(s.cursorVisible);
  }
}

TEST_F(StartUpTest, FirstStartInAnEmptyDirectoryEndsOnTheFirstScreen) {
  // The setup file is created behind its notice; the notice then goes and the game starts.
  const auto result = Run("vga", {"screen", "time"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ExpectStartLabels(result.screens[0], kDisplays[0]);
  // Either spelling will do, since the host's file system may tell upper from lower case.
  EXPECT_TRUE(std::filesystem::exists(dir / "ZEL.DAT") || std::filesystem::exists(dir / "zel.dat"));
  // The notice stays twice 15 seconds; the time follows the 25 rows of the screen.
  const std::string time = LastLine(result.out);
  // Comparing as text works because the times have a fixed width with leading zeros. "time" has to
  // stay the last action, as the value is taken from the last line of output.
  EXPECT_GE(time, "12:00:30") << time;
  EXPECT_LT(time, "12:01:00") << time;
}

TEST_F(StartUpTest, FirstSpinClearsTheLabelsAndF10BringsThemBack) {
  dir.Write("ZEL.DAT", kColorSetupFile);
  const auto result = Run("vga", {"Space", "screen", "F10", "screen"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 2u);
  const pc::TextScreen& spun = result.screens[0];
  expectText(spun, 1, 2, std::string(8, ' '), 0x70);
  // Seven columns cover the longest of the three labels at the right; "Strike" is one shorter.
  for (int row = 1; row <= 3; ++row) expectText(spun, row, 73, std::string(7, ' '), 0x70);
  expectText(spun, 24, 18, std::string(46, ' '), 0x0F);  // blanked, attributes kept
  ExpectStartLabels(result.screens[1], kDisplays[0]);
}

TEST_F(StartUpTest, F1BeforeAnySpinSpinsAndKeepsTheLabels) {
  dir.Write("ZEL.DAT", kColorSetupFile);
  const auto result = Run("vga", {"tones", "F1", "tones", "screen"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // The reels click at 5000 Hz on every step of a spin.
  EXPECT_GE(testing::CountClicks(result.out), 90 * 3) << result.out;
  ExpectStartLabels(result.screens[0], kDisplays[0]);
}

// Screens are taken before, during and after the look-in. The middle one must differ, or the
// equality of the outer two would also hold if F1 did nothing.
TEST_F(StartUpTest, F1AfterASpinLooksInAndRestoresTheGameScreen) {
  dir.Write("ZEL.DAT", kColorSetupFile);
  const auto result =
      Run("vga", {"Space", "screen", "tones", "F1", "screen", "Esc", "screen", "time", "tones"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(result.screens.size(), 3u);
  EXPECT_NE(result.screens[1], result.screens[0]) << "the statistics window shows";
  EXPECT_EQ(result.screens[2], result.screens[0]);
  // No spin after the look-in: no clicks after the time line (the clock starts at 12:00:00).
  const std::size_t time = result.out.find("\n12:");
  // Has to stop the test here: substr with npos as its start would throw.
  ASSERT_NE(time, std::string::npos);
  EXPECT_EQ(testing::CountClicks(std::string_view(result.out).substr(time)), 0);
}

// The "screen" after Esc is a probe: a program still running would carry it out and leave a screen
// in the result.
TEST_F(StartUpTest, EscLeavesTheProgram) {
  struct Case {
    const char* name;
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {"at once", {"Esc", "screen"}},
      {"after a spin", {"Space", "Esc", "screen"}},
      {"after a new game", {"F10", "Esc", "screen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("ZEL.DAT", kColorSetupFile);
    const auto result = Run("vga", c.actions);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.err.find("ended: program"), std::string::npos) << result.err;
    EXPECT_TRUE(result.screens.empty()) << "the program ended before the last action";
  }
}

TEST_F(StartUpTest, DriveDoorBoxUntilTheDriveAnswers) {
  // One colour and one monochrome display, as the box attributes differ between them.
  for (const Display& d : {kDisplays[0], kDisplays[3]}) {
    SCOPED_TRACE(d.adapter);
    dir.Write("ZEL.DAT", kColorSetupFile);
    // The drive fails twice, so each Enter answers one box: the first two screens show it, and the
    // third shows the started game.
    const auto result = Run(d.adapter, {"screen", "Enter", "screen", "Enter", "screen"},
                            {"--drive-not-ready", "2"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(result.screens.size(), 3u);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const pc::TextScreen& s = result.screens[i];
      // The box spans rows 5 to 9 and columns 12 to 67 with single-line corners from the PC
      // character set. The fill is sampled at two opposite inner corners.
      expectCell(s, 5, 12, 218, d.frameAttr);
      expectCell(s, 5, 67, 191, d.frameAttr);
      expectCell(s, 9, 12, 192, d.frameAttr);
      expectCell(s, 9, 67, 217, d.frameAttr);
      expectCell(s, 7, 12, 179, d.frameAttr);
      expectCell(s, 6, 13, ' ', d.fillAttr);
      expectCell(s, 8, 66, ' ', d.fillAttr);
      expectText(s, 7, 14, "Please close drive door, press any key when ready...", d.textAttr);
      // The shadow to the right and below; the cells beyond it keep the cleared colours.
      expectCell(s, 6, 68, ' ', 0x08);
      // The shadow is the box moved one row down and two columns right, so it shows in columns
      // 68-69 of rows 6 to 10 and in row 10 from column 14.
      expectCell(s, 10, 69, ' ', 0x08);
      expectCell(s, 10, 14, ' ', 0x08);
      expectCell(s, 10, 67, ' ', 0x08);
      // The three cells just past the shadow's ends: above its right strip, then left and right of
      // its bottom row. They catch a shadow drawn one cell too far.
      expectCell(s, 5, 68, ' ', d.clearAttr);
      expectCell(s, 10, 13, ' ', d.clearAttr);
      expectCell(s, 10, 70, ' ', d.clearAttr);
    }
    const pc::TextScreen& ready = result.screens[2];
    ExpectStartLabels(ready, d);
    // The start labels lie in rows 1 to 3 and 24, so they would pass with the box still standing;
    // its text needs a check of its own.
    EXPECT_NE(RowText(ready, 7, 14, 12), "Please close");
  }
}

}  // namespace
}  // namespace doralu
