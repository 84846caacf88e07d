/*
 * Checks how ChooseColourLevel weighs what the terminal description says against the environment,
 * and what it reports for a forced level it does not know. The environment comes in through a
 * lookup callback, so each case supplies its own variables and the real ones of the test process
 * play no part. DORALU_COLORS wins in both directions: 8 lowers a direct-colour terminal, and
 * direct raises one described without colours. Under STY the other hints are ignored, so
 * XTERM_VERSION and COLORTERM=truecolor still leave an 8-colour description at Colors8.
 */
#include "frontends/terminal/colour_level.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace frontends {
namespace {

TEST(ColourLevel, TheBestLevelTheTerminalSaysItCanShow) {
  struct Case {
    const char* what;
    // The colour count and the direct-colour flag of the description; a count of -1 stands for no
    // colours, and the flag alone is enough for Direct even with a count of 256.
    DescribedColours described;
    std::map<std::string, std::string> environment;
    ColourLevel level;
  };
  const Case cases[] = {
      {"a description with RGB", {0x1000000, true}, {}, ColourLevel::Direct},
      {"a description with Tc only", {256, true}, {}, ColourLevel::Direct},
      {"COLORTERM=truecolor over an 8-colour TERM",
       {8, false},
       {{"COLORTERM", "truecolor"}},
       ColourLevel::Direct},
      {"COLORTERM=24bit", {256, false}, {{"COLORTERM", "24bit"}}, ColourLevel::Direct},
      {"another COLORTERM says nothing",
       {8, false},
       {{"COLORTERM", "rxvt-xpm"}},
       ColourLevel::Colors8},
      {"a 256-colour description", {256, false}, {}, ColourLevel::Colors256},
      {"stock xterm: TERM=xterm with XTERM_VERSION",
       {8, false},
       {{"XTERM_VERSION", "XTerm(379)"}},
       ColourLevel::Colors256},
      {"a VTE terminal", {8, false}, {{"VTE_VERSION", "7006"}}, ColourLevel::Colors256},
      {"Konsole", {8, false}, {{"KONSOLE_VERSION", "230402"}}, ColourLevel::Colors256},
      {"kitty", {8, false}, {{"KITTY_WINDOW_ID", "1"}}, ColourLevel::Colors256},
      {"a terminal naming itself",
       {8, false},
       {{"TERM_PROGRAM", "WezTerm"}},
       ColourLevel::Colors256},
      {"inside tmux", {8, false}, {{"TMUX", "/tmp/tmux-0/default,1,0"}}, ColourLevel::Colors256},
      {"inside GNU screen only its TERM counts",
       {8, false},
       {{"STY", "1234.pts-0.host"}, {"XTERM_VERSION", "XTerm(379)"}, {"COLORTERM", "truecolor"}},
       ColourLevel::Colors8},
      {"GNU screen with a 256-colour TERM",
       {256, false},
       {{"STY", "1234.pts-0.host"}},
       ColourLevel::Colors256},
      {"an empty variable says nothing", {8, false}, {{"XTERM_VERSION", ""}}, ColourLevel::Colors8},
      {"a 16-colour description", {16, false}, {}, ColourLevel::Colors16},
      {"the Linux console", {8, false}, {}, ColourLevel::Colors8},
      {"no colours", {-1, false}, {}, ColourLevel::Mono},
      {"DORALU_COLORS=8 over a direct-colour terminal",
       {0x1000000, true},
       {{"DORALU_COLORS", "8"}, {"COLORTERM", "truecolor"}},
       ColourLevel::Colors8},
      {"DORALU_COLORS=direct over no colours",
       {-1, false},
       {{"DORALU_COLORS", "direct"}},
       ColourLevel::Direct},
      {"DORALU_COLORS=256", {8, false}, {{"DORALU_COLORS", "256"}}, ColourLevel::Colors256},
      {"DORALU_COLORS=16", {256, false}, {{"DORALU_COLORS", "16"}}, ColourLevel::Colors16},
      {"DORALU_COLORS=mono", {256, true}, {{"DORALU_COLORS", "mono"}}, ColourLevel::Mono},
  };
  for (const Case& c : cases) {
    // The lookup follows getenv: null for a variable that is not set, so a set but empty one stays
    // distinct. The pointer leads into the case's own map, which outlives the call.
    const ColourChoice choice = ChooseColourLevel(c.described, [&](const char* name) {
      const auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(choice.error, "") << c.what;
    // Comparing names makes a failure print readable levels, and the std::string on one side makes
    // it a comparison of text.
    EXPECT_EQ(ColourLevelName(choice.level), std::string(ColourLevelName(c.level))) << c.what;
  }
}

TEST(ColourLevel, AForcedLevelThatDoesNotExistIsNamedInTheError) {
  // The description alone would give Colors256 here, so the error can only come from the forced
  // value.
  const ColourChoice choice = ChooseColourLevel({256, false}, [](const char* name) {
    return std::string(name) == "DORALU_COLORS" ? "88" : nullptr;
  });
  EXPECT_NE(choice.error.find("DORALU_COLORS='88'"), std::string::npos) << choice.error;
  EXPECT_NE(choice.error.find("direct, 256, 16, 8 and mono"), std::string::npos) << choice.error;
  // Control bytes in the value reach the terminal as \xHH.
  const ColourChoice hostile = ChooseColourLevel({256, false}, [](const char* name) {
    return std::string(name) == "DORALU_COLORS" ? "\x1b[2J" : nullptr;
  });
  // The doubled backslash expects the four characters \x1b as text in place of the single Esc
  // byte; the printable [2J after it stays as it is.
  EXPECT_NE(hostile.error.find("DORALU_COLORS='\\x1b[2J'"), std::string::npos) << hostile.error;
}

}  // namespace
}  // namespace frontends
