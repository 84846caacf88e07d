// Number pictures as tables of cases.
#include <cstddef>

#include "fixture.h"

namespace doralu::testing {
namespace {

// The first $ of a pair is the sign's place and the second can hold a digit, so $$# has room for
// two digits: 150.25 overflows to %50.25. Rounding comes before the fit is judged: 9.996 becomes
// 10.00 and still fits, but .996 in .## becomes 1.00 and has no place for its 1.
TEST(FormatPicture, LaysNumbersOutByThePicture) {
  struct Case {
    const char* number;
    const char* picture;
    const char* result;
  } cases[] = {
      {" 5.25", "$$#.##", " $5.25"},
      {" 12.5", "$$##.##", " $12.50"},
      {" .05", "$$.##", "$0.05"},
      {" 9.996", "$$#.##", "$10.00"},
      {"-5.25", "$$#.##", "-$5.25"},
      {" 150.25", "$$#.##", "%50.25"},
      {" 1.5E+02", "$$###.##", " $150.00"},
      {" 999.999", "$$###.##", "$1000.00"},
      {"-1.25", "$$#######.##", "      -$1.25"},
      {" 7", "+###", "  +7"},
      {" 7", "**###", "****7"},
      {" 7.5", "**$##.#", "***$7.5"},
      {" 1234567", "#,########", " 1,234,567"},
      {" 1234567", "#,###,###", "  1234567"},  // more than one comma: no grouping
      {" 1234", "#,######", "   1,234"},
      {" 2.5E-01", "#.##", "0.25"},
      {" .004", "$$.##", "$0.00"},
      {" .996", ".##", "%00"},
  };
  Lab lab;
  for (const Case& c : cases) {
    // FormatPicture overwrites its picture with the result, so each case needs a fresh copy.
    std::string picture = c.picture;
    lab.lib.FormatPicture(c.number, picture);
    EXPECT_EQ(picture, c.result) << c.number << " in " << c.picture;
  }
}

TEST(FormatPicture, LeavesInvalidPicturesAlone) {
  Lab lab;
  for (const char* bad : {"", "$#.##", "*##", "##x", "# #", "$$#-"}) {
    std::string picture = bad;
    lab.lib.FormatPicture(" 5", picture);
    EXPECT_EQ(picture, bad);
  }
}

TEST(PrintNumberAt, WritesThePictureAtThePosition) {
  // Unlike FormatPicture, extra decimals are cut and not rounded: 12.75 in ####.# shows 12.7. A
  // single $ stays at the left edge while $$ moves up to the number, and a trailing - shows a
  // blank for a positive number.
  struct Case {
    const char* number;
    const char* picture;
    const char* shown;
  } cases[] = {
      {" 123", "########", "     123"},
      {"-45", "########", "     -45"},
      {" 123", "##", "%3"},
      {" 12.75", "####.#", "  12.7"},  // fraction truncated
      {" 3", "##.##", " 3.00"},
      {" .5", "##.##", " 0.50"},
      {" 1234567", "##########,", "  1,234,567"},
      {" 42", "$$####", "   $42"},
      {" 42", "$#####", "$   42"},
      {" 42", "+#####", "   +42"},
      {"-42", "#####-", "   42-"},
      {" 42", "#####-", "   42 "},
      {" 42", "#####+", "   42+"},
      {" 42.", "#####", "   42"},
      {" 1.5E+02", "#####", "  150"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " in " + c.picture);
    Lab lab;
    int result = -1;
    lab.lib.PrintNumberAt(0, 6, 2, 0x1E, ' ', c.number, c.picture, result);
    EXPECT_EQ(result, 0);
    std::string shown = c.shown;
    for (size_t i = 0; i < shown.size(); ++i)
      expectCell(lab.Page(), 6, 2 + static_cast<int>(i), shown[i], 0x1E);
    // The cell after the text must keep its blank and attribute 07h, which shows that the output
    // is no wider than the picture.
    expectCell(lab.Page(), 6, 2 + static_cast<int>(shown.size()), ' ', 0x07);
  }
}

TEST(PrintNumberAt, RejectsBadInputsAndWritesNothing) {
  // Result 1 blames the number and 2 the picture, each for an empty text or one of 21 characters.
  struct Case {
    std::string number, picture;
    int result;
  } cases[] = {
      {"", "###", 1},
      {std::string(21, '1'), "###", 1},
      {" 5", "", 2},
      {" 5", std::string(21, '#'), 2},
  };
  for (const Case& c : cases) {
    Lab lab;
    int result = -1;
    // The fill * and attribute 1Eh differ from the blank page, so a stray write would show.
    lab.lib.PrintNumberAt(0, 1, 1, 0x1E, '*', c.number, c.picture, result);
    EXPECT_EQ(result, c.result);
    expectCell(lab.Page(), 1, 1, ' ', 0x07);
  }
}

TEST(PrintNumberAt, FillCharacterAndPage) {
  Lab lab;
  int result = -1;
  lab.lib.PrintNumberAt(2, 4, 10, 0x30, '.', " 9", "####", result);
  EXPECT_EQ(result, 0);
  // The four-wide picture covers columns 10 to 13: the fill stands at 10 and the digit at 13.
  expectCell(lab.Page(2), 4, 10, '.', 0x30);
  expectCell(lab.Page(2), 4, 13, '9', 0x30);
  expectCell(lab.Page(0), 4, 10, ' ', 0x07);
}

}  // namespace
}  // namespace doralu::testing
