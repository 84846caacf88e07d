// The setup file's values apart from the disk: whatever lines the reader takes, the writer's
// lines fit the runtime's longest line and read back to the same values.

#include "setup_file/setup_values.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pc/text_lines.h"
#include "services/design_names.h"

namespace doralu {
namespace {

TEST(SetupValues, WhatIsReadIsWrittenAsLinesThatReadBackTheSame) {
  const size_t longest = pc::kLongestTextLine;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the defaults", {}},
      {"a first line as long as the reader takes, unquoted", {std::string(longest, 'a')}},
      {"a quoted one of the same length", {"\"" + std::string(longest - 2, 'b') + "\""}},
      {"nine long texts", std::vector<std::string>(9, std::string(longest, 'c'))},
      {"a long answer on line 10",
       {"On", "Red", "Gold", "Gold", "Num", "Down", "One", "One", "50",
        "15,15,15,6," + std::string(longest - 20, 'Y') + ",9999"}},
      {"short fields with blanks", {"  On  ", "\" Red \",x", "Gold"}},
  };
  for (const int displayClass : {kDisplayVgaColor, kDisplayMonochrome}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const SetupFileValues read = ParseSetupLines(c.lines, displayClass);
      const std::vector<std::string> written = SetupLinesOf(read);
      for (const std::string& line : written) EXPECT_LE(line.size(), longest);
      EXPECT_EQ(ParseSetupLines(written, displayClass), read);
    }
  }
}

}  // namespace
}  // namespace doralu
