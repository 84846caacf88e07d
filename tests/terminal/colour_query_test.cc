// The colour questions: when they are asked, and the levels the terminal's answers prove.

#include "frontends/terminal/colour_query.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace frontends {
namespace {

// Each reply is judged alone: one that proves a level gives it, and one that is negative,
// malformed or about something else gives nullopt, which is not the same as Mono. When one reply
// carries both a count of 256 and RGB, the higher level, Direct, is the result.
TEST(ColourQuery, RepliesProveTheLevelsTheySay) {
  const struct {
    const char* what;
    std::string reply;
    std::optional<ColourLevel> level;
  } cases[] = {
      {"background read back as set", "\x1bP1$r0;48:2::1:2:3m\x1b\\", ColourLevel::Direct},
      {"the semicolon form", "\x1bP1$r48;2;1;2;3m\x1b\\", ColourLevel::Direct},
      {"a palette entry instead", "\x1bP1$r0;48;5;16m\x1b\\", std::nullopt},
      {"the background dropped", "\x1bP1$r0m\x1b\\", std::nullopt},
      {"RGB", "\x1bP1+r524742=38\x1b\\", ColourLevel::Direct},
      {"Tc", "\x1bP1+r5463\x1b\\", ColourLevel::Direct},
      {"colors=256", "\x1bP1+r636F6C6F7273=323536\x1b\\", ColourLevel::Colors256},
      {"colors=16, lower-case hex, BEL", "\x1bP1+r636f6c6f7273=3136\x07", ColourLevel::Colors16},
      {"colors=16777216", "\x1bP1+r636F6C6F7273=3136373737323136\x1b\\", ColourLevel::Direct},
      {"colors and RGB in one", "\x1bP1+r636F6C6F7273=323536;524742=38\x1b\\", ColourLevel::Direct},
      {"an unknown capability", "\x1bP0+r524742\x1b\\", std::nullopt},
      {"colors not a number", "\x1bP1+r636F6C6F7273=3X\x1b\\", std::nullopt},
      {"broken hex", "\x1bP1+r5247=\x1b\\", std::nullopt},
      {"device attributes", "\x1b[?64;1;2c", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelFromReply(c.reply), c.level) << c.what;
  // Device attributes prove no level but mark the end of the answers, since the query asks for
  // them last; a capability reply must not end the wait early.
  EXPECT_TRUE(IsLastReply("\x1b[?64;1;2c"));
  EXPECT_FALSE(IsLastReply("\x1bP1+r5463\x1b\\"));
}

// Asking is pointless at Direct, where no higher level is left to prove, and is also ruled out by
// a forced level, by GNU screen (STY) and by the terminal types linux and dumb. A 256-colour
// terminal is still asked, as it may turn out to show direct colour.
TEST(ColourQuery, AskedOnlyWhereItCanHelpAndHarmsNothing) {
  const struct {
    ColourLevel level;
    const char* term;
    std::map<std::string, std::string> env;
    bool asked;
  } cases[] = {
      {ColourLevel::Colors8, "xterm", {}, true},
      {ColourLevel::Colors256, "xterm-256color", {}, true},
      {ColourLevel::Direct, "xterm-direct", {}, false},
      {ColourLevel::Colors8, "linux", {}, false},  // ESC P sets the console's palette
      {ColourLevel::Colors8, "xterm", {{"DORALU_COLORS", "8"}}, false},
      {ColourLevel::Colors8, "screen", {{"STY", "1.pts-0.host"}}, false},
      {ColourLevel::Mono, "dumb", {}, false},
  };
  for (const auto& c : cases) {
    auto environment = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(ColourQueryWorthAsking(c.level, c.term, environment), c.asked) << c.term;
  }
  // The questions leave the terminal's colours as they were and end with device attributes.
  const std::string q = ColourQuery();
  EXPECT_NE(q.find("\x1b[0m"), std::string::npos);
  // The order matters: with the device attributes request at the very end, its answer arrives
  // after those to the colour questions, which is what lets IsLastReply close the exchange.
  EXPECT_TRUE(q.ends_with("\x1b[c"));
}

}  // namespace
}  // namespace frontends
