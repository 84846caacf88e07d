#pragma once
// The command line: which front end runs, and how the emulated PC is put together. Options
// configure the PC (adapter, mouse, directory, clock, injected disk faults), never the game.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/config.h"

namespace frontends {

// An argument or action in quotes for a message, its control characters shown as \xHH so that
// none reaches the terminal that shows the message.
std::string Quoted(std::string_view text);

enum class FrontEnd : uint8_t { Terminal, Headless, Window };

struct Options {
  FrontEnd frontEnd = FrontEnd::Terminal;
  bool help = false;
  bool version = false;
  pc::MachineConfig machine;         // the clock is Live, except for the headless runner
  bool directoryGiven = false;       // --dir chose the emulated current directory
  double limitSeconds = 3600;        // headless: emulated seconds before the run gives up
  bool aspect43 = false;             // window: the 400 lines stretched to a 4:3 picture
  std::vector<std::string> actions;  // headless: the script, still as text
  std::string scriptFile;            // headless: --script FILE, more actions ("-" standard input)
};

// Parses the arguments after the program name. On an error, returns a one-line message that
// names the offending argument. Options may come in any order; for the headless runner every
// argument that does not start with "--" is an action.
std::optional<std::string> ParseOptions(std::span<const std::string> args, Options& out);

// Names as the command line spells them.
std::optional<pc::Adapter> AdapterFromName(std::string_view name);
std::string_view AdapterName(pc::Adapter adapter);

// The usage text of --help.
std::string UsageText();

// The version and the licence, as --version prints them.
inline constexpr std::string_view kVersionText =
    "doralu 0.1.0\n"
    "Copyright (c) 2026 The doralu authors\n"
    "Released under the MIT licence: free to use, copy, change and pass on, with no warranty\n"
    "(the full text is in the source's LICENSE file and in the copyright file installed with\n"
    "the documents).";

}  // namespace frontends
