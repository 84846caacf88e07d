// The decimal text of a number and the value of a text.
#include "fixture.h"

namespace doralu::testing {
namespace {

// A number that is not negative gets a blank in the sign's place, and a fraction has no 0 before
// its point. Seven significant digits are kept: 1234567 fits, while the eight digits of 12345678
// round to 1.234568E+07.
TEST(NumberText, SinglePrecisionForms) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {7, " 7"},
      {-45, "-45"},
      {13.0 / 3.0, " 4.333333"},
      {0.05, " .05"},
      {-0.5, "-.5"},
      {1.25, " 1.25"},
      {1234567, " 1234567"},
      {12345678, " 1.234568E+07"},
      {10000000, " 1E+07"},
      {-2.5e-9, "-2.5E-09"},
      {0.001, " .001"},
      {1e-8, " 1E-08"},
      {1e20, " 1E+20"},
      {99999.99, " 99999.99"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// The second argument selects sixteen digits and a D exponent, so 12345678 now prints in full.
TEST(NumberText, DoublePrecisionForms) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {13.0 / 3.0, " 4.333333333333333"},
      {12345678, " 12345678"},
      {1e17, " 1D+17"},
      {-0.25, "-.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value, true), c.text) << c.value;
}

// Reading stops at the first character that cannot continue the number. An exponent letter without
// digits is ignored, so 7E is 7, and a blank after the sign leaves no number at all.
TEST(NumberValue, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {" 12", 12},       {"  -3.5xyz", -3.5}, {".05", 0.05},
      {" 1.5E+02", 150}, {"2D-1", 0.2},       {"", 0},
      {"abc", 0},        {" - 4", 0},         {"7E", 7},
      {"+8", 8},         {"3.", 3},           {" 1.234568E+07", 12345680},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << c.text;
}

// 12345678 returns as 12345680, two float steps away, which EXPECT_FLOAT_EQ accepts.
TEST(NumberText, RoundTripsThroughItsValue) {
  for (double v : {0.05, 4.333333, -17.0, 1234567.0, 12345678.0, 2.5e-9})
    EXPECT_FLOAT_EQ(static_cast<float>(NumberValue(NumberText(v))), static_cast<float>(v)) << v;
}

TEST(RoundHalfEven, HalvesGoToTheEvenNumber) {
  struct Case {
    double value, rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4, 2}, {2.6, 3}, {-3.7, -4}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace doralu::testing
