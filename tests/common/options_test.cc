/*
 * Pins down how ParseOptions turns a command line into an Options value: std::nullopt means the
 * line was accepted, otherwise the result is the message for the user. The line picks one of three
 * front ends, the terminal when none is named, and that choice decides which other options are
 * allowed and which clock the machine runs on. Most tests feed whole lines and inspect the filled
 * fields or the message. The last one walks OptionTable itself, so a new row is checked without a
 * new case here.
 */
#include "frontends/common/options.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace frontends {
namespace {

TEST(ParseOptions, AcceptsEveryOptionOfThePc) {
  Options o;
  // Values come both as a separate argument and after an equals sign, and both forms must work on
  // one line. The trailing words that are not options become the script actions, kept in order.
  const std::vector<std::string> args = {
      "--headless",  "--adapter", "ega-mono",          "--no-mouse", "--dir=.",
      "--time",      "07:05:09",  "--drive-not-ready", "2",          "--write-protect=1",
      "--disk-full", "3",         "--limit",           "12.5",       "Esc",
      "wait:1"};
  // ASSERT rather than EXPECT, since the fields below mean nothing after a refused line.
  ASSERT_EQ(ParseOptions(args, o), std::nullopt);
  EXPECT_EQ(o.frontEnd, FrontEnd::Headless);
  EXPECT_EQ(o.machine.adapter, pc::Adapter::EgaMono);
  EXPECT_FALSE(o.machine.mousePresent);
  EXPECT_EQ(o.machine.directory, ".");
  // 07:05:09 is 25200 + 300 + 9 = 25509 seconds after midnight.
  EXPECT_EQ(o.machine.startSecondsSinceMidnight, 7u * 3600 + 5 * 60 + 9);
  EXPECT_EQ(o.machine.faults.driveNotReady, 2);
  EXPECT_EQ(o.machine.faults.writeProtect, 1);
  EXPECT_EQ(o.machine.faults.diskFull, 3);
  EXPECT_DOUBLE_EQ(o.limitSeconds, 12.5);
  // No option asks for this: --headless alone switches the clock from live to simulated.
  EXPECT_EQ(o.machine.clock, pc::ClockMode::Simulated);
  EXPECT_EQ(o.actions, (std::vector<std::string>{"Esc", "wait:1"}));
}

TEST(ParseOptions, DefaultsAreAColourVgaWithMouseOnALiveClockAtTheHostsTime) {
  Options o;
  ASSERT_EQ(ParseOptions({}, o), std::nullopt);
  EXPECT_EQ(o.frontEnd, FrontEnd::Terminal);
  EXPECT_EQ(o.machine.adapter, pc::Adapter::Vga);
  EXPECT_TRUE(o.machine.mousePresent);
  // An unset optional is distinct from 0, which would be midnight.
  EXPECT_EQ(o.machine.startSecondsSinceMidnight, std::nullopt) << "the host's time of day";
  EXPECT_DOUBLE_EQ(o.limitSeconds, 3600);
  EXPECT_EQ(o.machine.clock, pc::ClockMode::Live);
}

// The second line names no front end, so it covers the terminal. 23:59:58 is 82800 + 3540 + 58 =
// 86398, two seconds before the day ends.
TEST(ParseOptions, TimeSetsTheTimeOfDayOfALiveGameToo) {
  for (const char* front : {"--window", "--dir=."}) {
    Options o;
    const std::vector<std::string> args = {front, "--time", "23:59:58"};
    ASSERT_EQ(ParseOptions(args, o), std::nullopt) << front;
    EXPECT_EQ(o.machine.startSecondsSinceMidnight, 86398u);
    EXPECT_EQ(o.machine.clock, pc::ClockMode::Live);
  }
}

TEST(ParseOptions, TheWindowTakesTheAspectOption) {
  Options o;
  // --aspect stands before the --window that permits it, so the check of front ends has to wait
  // until the whole line is read.
  const std::vector<std::string> args = {"--aspect", "--window"};
  ASSERT_EQ(ParseOptions(args, o), std::nullopt);
  EXPECT_EQ(o.frontEnd, FrontEnd::Window);
  EXPECT_TRUE(o.aspect43);
}

TEST(ParseOptions, TheWindowsPictureAndTheTerminalsSound) {
  struct Case {
    std::vector<std::string> args;
    bool fullscreen;
    Scaling scaling;
    Sound sound;
  };
  // Where an option is repeated, as in the --scale and --sound rows, the last value wins without
  // an error. The rows without --window run in the terminal, where scaling keeps its default.
  const Case cases[] = {
      {{"--window"}, false, Scaling::Sharp, Sound::Auto},
      {{"--window", "--fullscreen"}, true, Scaling::Sharp, Sound::Auto},
      {{"--window", "--scale", "integer"}, false, Scaling::Integer, Sound::Auto},
      {{"--window", "--scale=integer", "--scale=sharp"}, false, Scaling::Sharp, Sound::Auto},
      {{"--sound", "off"}, false, Scaling::Sharp, Sound::Off},
      {{"--sound=on"}, false, Scaling::Sharp, Sound::On},
      {{"--sound", "off", "--sound", "auto"}, false, Scaling::Sharp, Sound::Auto},
  };
  for (const Case& c : cases) {
    Options o;
    ASSERT_EQ(ParseOptions(c.args, o), std::nullopt) << c.args.back();
    EXPECT_EQ(o.fullscreen, c.fullscreen) << c.args.back();
    EXPECT_EQ(o.scaling, c.scaling) << c.args.back();
    EXPECT_EQ(o.sound, c.sound) << c.args.back();
  }
}

// Parsing a name and asking AdapterName for it must give the same spelling back, which ties the
// two directions together for these seven names.
TEST(ParseOptions, EveryAdapterNameRoundTrips) {
  for (const char* name : {"mda", "hercules", "cga", "ega-mono", "ega", "vga-mono", "vga"}) {
    Options o;
    const std::vector<std::string> args = {"--adapter", name};
    ASSERT_EQ(ParseOptions(args, o), std::nullopt) << name;
    EXPECT_EQ(AdapterName(o.machine.adapter), name);
  }
}

TEST(ParseOptions, AdapterNamesTakeAnyCase) {
  const std::pair<const char*, pc::Adapter> cases[] = {{"MDA", pc::Adapter::Mda},
                                                       {"Hercules", pc::Adapter::Hercules},
                                                       {"EGA-Mono", pc::Adapter::EgaMono},
                                                       {"vGa", pc::Adapter::Vga}};
  for (const auto& [name, adapter] : cases) {
    Options o;
    const std::vector<std::string> args = {"--adapter", name};
    ASSERT_EQ(ParseOptions(args, o), std::nullopt) << name;
    EXPECT_EQ(o.machine.adapter, adapter) << name;
  }
}

// -h and --help answer with every front end and whatever else the line holds, as --version
// does; the other checks wait for a real run.
TEST(ParseOptions, HelpAndVersionAnswerEverywhere) {
  // Two of these lines would be refused without the help option: --limit needs --headless and
  // --aspect needs --window. Help has to win over those checks wherever it stands on the line.
  const std::vector<std::string> lines[] = {
      {"-h"},
      {"--window", "-h"},
      {"--headless", "-h", "Esc"},
      {"--help", "--limit", "5"},
      {"--aspect", "--help"},
  };
  for (const auto& args : lines) {
    Options o;
    ASSERT_EQ(ParseOptions(args, o), std::nullopt) << args[0];
    EXPECT_TRUE(o.help) << args[0];
  }
  Options o;
  ASSERT_EQ(ParseOptions(std::vector<std::string>{"--window", "--version"}, o), std::nullopt);
  EXPECT_TRUE(o.version);
  EXPECT_EQ(o.frontEnd, FrontEnd::Window);
}

TEST(ParseOptions, ADirectoryIsChosenOnlyByDir) {
  Options o;
  ASSERT_EQ(ParseOptions({}, o), std::nullopt);
  EXPECT_FALSE(o.directoryGiven);
  ASSERT_EQ(ParseOptions(std::vector<std::string>{"--dir", "."}, o), std::nullopt);
  EXPECT_TRUE(o.directoryGiven);
  EXPECT_EQ(o.machine.directory, ".");
}

// Both calls fill the same Options. screenReader is true after the first and must be false after
// the second, so a choice from an earlier parse may not linger; the pair would otherwise look like
// the forbidden combination.
TEST(ParseOptions, TheTerminalsWaysOfReading) {
  Options o;
  ASSERT_EQ(ParseOptions(std::vector<std::string>{"--screen-reader"}, o), std::nullopt);
  EXPECT_TRUE(o.screenReader);
  EXPECT_FALSE(o.lines);
  ASSERT_EQ(ParseOptions(std::vector<std::string>{"--lines", "--no-mouse"}, o), std::nullopt);
  EXPECT_TRUE(o.lines);
  EXPECT_FALSE(o.screenReader);
  EXPECT_EQ(o.frontEnd, FrontEnd::Terminal);
}

// mentions is only a part of the expected message, so the wording around it may change while the
// offending option or value stays named. Times need two-digit hours below 24, which is why both
// 7:00:00 and 24:00:00 fail. When two front ends clash, the message names them in the order given.
TEST(ParseOptions, RejectsBadInputWithAMessageNamingIt) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  const Case cases[] = {
      {{"--colour"}, "'--colour'"},
      {{"--adapter"}, "--adapter needs"},
      {{"--adapter", "svga"}, "'svga'"},
      {{"--dir", "/no/such/dir/here"}, "'/no/such/dir/here'"},
      {{"--headless", "--time", "24:00:00"}, "'24:00:00'"},
      {{"--headless", "--time", "7:00:00"}, "'7:00:00'"},
      {{"--headless", "--limit", "-1"}, "'-1'"},
      {{"--headless", "--limit", "soon"}, "'soon'"},
      {{"--headless", "--disk-full", "x"}, "'x'"},
      {{"--headless", "--write-protect", "-2"}, "'-2'"},
      // A second script would take the first one's place unseen.
      {{"--headless", "--script", "a", "--script", "b"}, "--script given twice ('a' and 'b')"},
      {{"--no-mouse=yes"}, "--no-mouse takes no value"},
      {{"--limit", "5"}, "--limit is only for --headless"},
      {{"--window", "--write-protect", "1"}, "--write-protect is only for --headless"},
      {{"Esc"}, "'Esc'"},
      {{"--aspect"}, "--aspect is only for --window"},
      {{"--window", "--aspect=yes"}, "--aspect takes no value"},
      {{"--window", "--screen-reader"}, "--screen-reader is only for the terminal"},
      {{"--headless", "--lines"}, "--lines is only for the terminal"},
      {{"--lines", "--screen-reader"}, "give one of them"},
      {{"--lines=1"}, "--lines takes no value"},
      {{"--window", "--headless"}, "--window and --headless"},
      {{"--headless", "--adapter", "cga", "--window"}, "--headless and --window"},
      {{"--fullscreen"}, "--fullscreen is only for --window"},
      {{"--scale", "integer"}, "--scale is only for --window"},
      {{"--window", "--scale", "2"}, "bad --scale '2'"},
      {{"--window", "--scale"}, "--scale needs"},
      {{"--sound", "loud"}, "bad --sound 'loud'"},
      {{"--window", "--sound", "off"}, "--sound is only for the terminal"},
      {{"--headless", "--sound", "on"}, "--sound is only for the terminal"},
      {{"-x"}, "unknown option '-x'"},
      {{"--window", "-v"}, "unknown option '-v'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--headless", "-x"}, "unknown option '-x'"},
      {{"-h=1"}, "unknown option '-h=1'"},
      // Control characters reach no terminal: they are named as \xHH.
      {{"--\x1b[2J"}, "'--\\x1b[2J'"},
      {{"--adapter", "v\tga"}, "'v\\x09ga'"},
  };
  for (const Case& c : cases) {
    Options o;
    const auto error = ParseOptions(c.args, o);
    // Stops here on an accepted line, because the next check dereferences error.
    ASSERT_TRUE(error.has_value()) << c.args[0];
    EXPECT_NE(error->find(c.mentions), std::string::npos) << *error;
  }
}

// What the parser does from the table alone, for every row: a value that is missing is named
// with what it should be, a flag takes none, and an option of other front ends says which.
TEST(ParseOptions, EveryRowOfTheTableIsCheckedTheSameWay) {
  // The two arrays run in parallel: chooser[i] is the argument that leads to frontEnds[i]. The
  // terminal has no option of its own here, so --dir=. fills its place as a harmless argument that
  // leaves the default front end.
  const FrontEnd frontEnds[] = {FrontEnd::Terminal, FrontEnd::Window, FrontEnd::Headless};
  const char* chooser[] = {"--dir=.", "--window", "--headless"};
  for (const OptionRow& row : OptionTable()) {
    const std::string name(row.name);
    Options o;
    // An empty value text marks the row as a flag.
    if (row.value.empty()) {
      // No front end is given, so a flag such as --aspect is also out of place here. The message
      // about the value must still come first.
      const auto error = ParseOptions(std::vector<std::string>{name + "=1"}, o);
      ASSERT_TRUE(error.has_value()) << name;
      EXPECT_EQ(*error, name + " takes no value");
    } else {
      // The name ends the line, so its value is missing. Rows not meant for --headless, such as
      // --scale, must report that before the wrong front end.
      const auto error = ParseOptions(std::vector<std::string>{"--headless", name}, o);
      ASSERT_TRUE(error.has_value()) << name;
      // choices is a function that may be unset; its list is added in brackets only for rows that
      // have one.
      const std::string choices = row.choices ? " (" + row.choices() + ")" : "";
      EXPECT_EQ(*error, name + " needs " + std::string(row.needs) + choices);
    }
    // Options taking a value are left out, as each would need a valid sample. Front end choosers
    // would clash with the chooser argument, and --help and --version are accepted with every
    // front end.
    if (row.value.empty() && !row.chooses && name != "--help" && name != "--version") {
      for (size_t i = 0; i < 3; ++i) {
        const auto error = ParseOptions(std::vector<std::string>{chooser[i], name}, o);
        if (row.frontEnds.Has(frontEnds[i])) {
          EXPECT_EQ(error, std::nullopt) << chooser[i] << " " << name;
        } else {
          // For example, --lines after --headless must give exactly "--lines is only for the
          // terminal".
          EXPECT_EQ(error, name + " is only for " + FrontEndsText(row.frontEnds)) << chooser[i];
        }
      }
    }
  }
  EXPECT_EQ(FrontEndsText(kEveryFrontEnd), "the terminal and --window and --headless");
}

}  // namespace
}  // namespace frontends
