#pragma once
// The command line: which front end runs, and how the emulated PC is put together. Options
// configure the PC (adapter, mouse, directory, clock, injected disk faults), never the game.
//
// Every option is one row of one table (option_table.cc): its spelling, its value, the front
// ends that take it, its help and what it does. The parser, --help and the man page's OPTIONS
// section (generated at build time, dist/) all come from that table, so adding an option is
// adding a row.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/layout.h"
#include "pc/config.h"
#include "pc/quoted.h"

namespace frontends {

// An argument, action or name in quotes for a message, its control characters shown as \xHH so
// that none reaches the terminal that shows the message (one function for every message).
using pc::Quoted;

enum class FrontEnd : uint8_t { Terminal, Headless, Window };
// The terminal's sound: the speaker's tones through the audio device where there is one and
// the session is local (Auto), always tried (On), or only the bell (Off).
enum class Sound : uint8_t { Auto, On, Off };

struct Options {
  FrontEnd frontEnd = FrontEnd::Terminal;
  bool help = false;
  bool version = false;
  pc::MachineConfig machine;         // the clock is Live, except for the headless runner
  bool directoryGiven = false;       // --dir chose the emulated current directory
  double limitSeconds = 3600;        // headless: emulated seconds before the run gives up
  bool aspect43 = false;             // window: the 400 lines stretched to a 4:3 picture
  bool fullscreen = false;           // window: start on the whole screen
  Scaling scaling = Scaling::Sharp;  // window: how the picture grows
  Sound sound = Sound::Auto;         // terminal: the speaker's tones
  bool screenReader = false;         // terminal: its cursor shown on what a player looks at
  bool lines = false;                // terminal: the game as plain lines of words
  std::vector<std::string> actions;  // headless: the script, still as text
  std::string scriptFile;            // headless: --script FILE, more actions ("-" standard input)
  std::string recordFile;            // terminal, window: --record FILE, the recording to make
  std::string replayFile;            // headless: --replay FILE, the recording to play
};

// The front ends that take an option.
struct FrontEnds {
  bool terminal = false;
  bool window = false;
  bool headless = false;
  bool Has(FrontEnd frontEnd) const {
    return frontEnd == FrontEnd::Terminal ? terminal
           : frontEnd == FrontEnd::Window ? window
                                          : headless;
  }
  bool operator==(const FrontEnds&) const = default;
};
inline constexpr FrontEnds kEveryFrontEnd{.terminal = true, .window = true, .headless = true};
inline constexpr FrontEnds kWindowOnly{.window = true};
inline constexpr FrontEnds kHeadlessOnly{.headless = true};
inline constexpr FrontEnds kTerminalOnly{.terminal = true};

// What an option does with its value (empty for a flag): changes the options, or returns the
// message that says what is wrong with the value.
using ApplyOption = std::optional<std::string> (*)(const std::string& value, Options& out);

struct OptionRow {
  std::string_view name = {};          // as typed: "--adapter"
  std::string_view shortName = {};     // another spelling ("-h"), or empty
  std::string_view value = {};         // the value's name in the usage ("DIR"); empty for a flag
  std::string_view needs = {};         // what a missing value is: "--dir needs <a directory>"
  std::string (*choices)() = nullptr;  // the values it takes, "a, b, c", where they are few
  FrontEnds frontEnds = kEveryFrontEnd;
  std::optional<FrontEnd> chooses = {};  // the front end the option runs, if it chooses one
  // --help's text for the option, and the first sentence of its man page entry. Empty: the
  // row shares the help of the next row (--drive-not-ready, --write-protect, --disk-full).
  std::string_view help = {};
  std::string_view defaults = {};  // the default, told after the help; empty when there is none
  std::string_view more = {};      // the man page's further sentences, plain text
  ApplyOption apply = nullptr;
};

// Every option, in the order --help and the man page list them.
std::span<const OptionRow> OptionTable();

// The row that an argument's name ("--adapter", "-h") spells, or null.
const OptionRow* FindOption(std::string_view name);

// "--window", "--headless", "the terminal", joined with " and ": the front ends of a set.
std::string FrontEndsText(const FrontEnds& frontEnds);

// Parses the arguments after the program name. On an error, returns a one-line message that
// names the offending argument. Options may come in any order; for the headless runner every
// argument that does not start with "--" is an action.
std::optional<std::string> ParseOptions(std::span<const std::string> args, Options& out);

// Names as the command line spells them.
std::optional<pc::Adapter> AdapterFromName(std::string_view name);
std::string_view AdapterName(pc::Adapter adapter);
std::string AdapterList();  // "mda, hercules, ..."

// The usage text of --help.
std::string UsageText();

// The man page's OPTIONS section (roff, from ".SH OPTIONS" to the line before its next
// section), which the build writes into dist/doralu.6.in's @OPTIONS@ line.
std::string ManPageOptions();

// The man page's entries of the headless actions, from actions.h (@ACTIONS@).
std::string ManPageActions();

// The man page's EXIT STATUS section, from the table of exit_status.h (@EXIT_STATUS@).
std::string ManPageExitStatus();

// The version and the licence, as --version prints them.
inline constexpr std::string_view kVersionText =
    "doralu 0.1.0\n"
    "Copyright (c) 2026 The doralu authors\n"
    "Released under the MIT licence: free to use, copy, change and pass on, with no warranty\n"
    "(the full text is in the source's LICENSE file and in the copyright file installed with\n"
    "the documents).";

}  // namespace frontends
