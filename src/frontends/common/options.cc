#include "frontends/common/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

namespace frontends {
namespace {

// The adapters' names as the table of pc/adapters.h spells them: "mda, hercules, ...".
std::string AdapterList() {
  std::string list;
  for (const auto& row : pc::kAdapterTraits) {
    if (!list.empty()) list += ", ";
    list += row.name;
  }
  return list;
}

bool ParseCount(std::string_view text, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return false;
  out = value;
  return true;
}

// A decimal number (1.5, 1e9), read in the C locale whatever the user's is (a stream: the C++
// library of the web build has no from_chars for floating point).
bool ParseSeconds(std::string_view text, double& out) {
  if (text.empty() || text.find_first_of("0123456789.") != 0) return false;
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) {
    return false;
  }
  out = value;
  return true;
}

// HH:MM:SS, a time of day.
bool ParseTimeOfDay(std::string_view text, uint32_t& out) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  int parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::string_view part = text.substr(static_cast<size_t>(i) * 3, 2);
    if (!ParseCount(part, parts[i])) return false;
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  out = static_cast<uint32_t>(parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return true;
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::optional<pc::Adapter> AdapterFromName(std::string_view name) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (const auto& row : pc::kAdapterTraits) {
    if (row.name.size() == name.size() &&
        std::equal(name.begin(), name.end(), row.name.begin(),
                   [&](char a, char b) { return lower(a) == b; })) {
      return row.adapter;
    }
  }
  return std::nullopt;
}

std::string_view AdapterName(pc::Adapter adapter) {
  return pc::AdapterTraitsOf(adapter).name;
}

std::optional<std::string> ParseOptions(std::span<const std::string> args, Options& out) {
  Options options;
  std::string headlessOnly;  // the first option that only the headless runner takes
  std::string firstAction;
  std::string frontEndOption;  // the option that chose the front end
  auto chooseFrontEnd = [&](const std::string& name,
                            FrontEnd frontEnd) -> std::optional<std::string> {
    if (!frontEndOption.empty() && frontEndOption != name) {
      return frontEndOption + " and " + name + " choose different front ends: give one of them";
    }
    frontEndOption = name;
    options.frontEnd = frontEnd;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (firstAction.empty()) firstAction = arg;
      options.actions.push_back(arg);
      continue;
    }
    // "--name value" or "--name=value".
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (const size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    auto flag = [&]() -> std::optional<std::string> {
      if (inlineValue) return name + " takes no value";
      return std::nullopt;
    };
    std::string value;
    auto takeValue = [&](std::string_view what) -> std::optional<std::string> {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return name + " needs " + std::string(what);
      }
      return std::nullopt;
    };

    if (name == "--headless" || name == "--window") {
      if (auto e = flag()) return e;
      if (auto e = chooseFrontEnd(name, name == "--window" ? FrontEnd::Window : FrontEnd::Headless))
        return e;
    } else if (name == "--help") {
      if (auto e = flag()) return e;
      options.help = true;
    } else if (name == "--version") {
      if (auto e = flag()) return e;
      options.version = true;
    } else if (name == "--no-mouse") {
      if (auto e = flag()) return e;
      options.machine.mousePresent = false;
    } else if (name == "--adapter") {
      if (auto e = takeValue("an adapter (" + AdapterList() + ")")) return e;
      const auto adapter = AdapterFromName(value);
      if (!adapter) {
        return "bad --adapter " + Quoted(value) + " (one of " + AdapterList() + ")";
      }
      options.machine.adapter = *adapter;
    } else if (name == "--dir") {
      if (auto e = takeValue("a directory")) return e;
      std::error_code ec;
      if (value.empty() || !std::filesystem::is_directory(value, ec)) {
        return "bad --dir " + Quoted(value) + ": not a directory";
      }
      options.machine.directory = value;
      options.directoryGiven = true;
    } else if (name == "--time") {
      if (auto e = takeValue("a time of day HH:MM:SS")) return e;
      uint32_t seconds = 0;
      if (!ParseTimeOfDay(value, seconds)) {
        return "bad --time " + Quoted(value) + " (HH:MM:SS, 00:00:00 to 23:59:59)";
      }
      options.machine.startSecondsSinceMidnight = seconds;
    } else if (name == "--drive-not-ready" || name == "--write-protect" || name == "--disk-full") {
      if (auto e = takeValue("a count")) return e;
      int count = 0;
      if (!ParseCount(value, count)) {
        return "bad " + name + " " + Quoted(value) + " (a count of 0 or more)";
      }
      pc::DiskFaults& faults = options.machine.faults;
      (name == "--drive-not-ready" ? faults.driveNotReady
       : name == "--write-protect" ? faults.writeProtect
                                   : faults.diskFull) = count;
      if (headlessOnly.empty()) headlessOnly = name;
    } else if (name == "--limit") {
      if (auto e = takeValue("a number of seconds")) return e;
      if (!ParseSeconds(value, options.limitSeconds)) {
        return "bad --limit " + Quoted(value) + " (emulated seconds, 0 or more)";
      }
      if (headlessOnly.empty()) headlessOnly = name;
    } else if (name == "--script") {
      if (auto e = takeValue("a file of actions (- for standard input)")) return e;
      if (value.empty()) return "bad --script '': it needs a file name (- for standard input)";
      options.scriptFile = value;
      if (headlessOnly.empty()) headlessOnly = name;
    } else if (name == "--aspect") {
      if (auto e = flag()) return e;
      options.aspect43 = true;
    } else {
      return "unknown option " + Quoted(arg) + " (see --help)";
    }
  }

  options.machine.clock =
      options.frontEnd == FrontEnd::Headless ? pc::ClockMode::Simulated : pc::ClockMode::Live;
  // Help and the version are answered whatever else the command line holds.
  const bool answersOnly = options.help || options.version;
  if (!answersOnly && options.aspect43 && options.frontEnd != FrontEnd::Window)
    return "--aspect is only for --window";
  if (!answersOnly && options.frontEnd != FrontEnd::Headless) {
    if (!headlessOnly.empty()) return headlessOnly + " is only for --headless";
    // A word of one dash and letters is an option nobody knows, not a stray action.
    if (firstAction.size() > 1 && firstAction[0] == '-') {
      return "unknown option " + Quoted(firstAction) + " (see --help)";
    }
    if (!firstAction.empty()) {
      return "unexpected argument " + Quoted(firstAction) + " (actions are for --headless)";
    }
  }
  out = std::move(options);
  return std::nullopt;
}

std::string UsageText() {
  return R"(Usage: doralu [OPTION...]                 play in this terminal
       doralu --window [OPTION...]        play in a desktop window (with sound)
       doralu --headless [OPTION...] [ACTION...]   run a script on simulated time

Options (they set up the emulated PC, not the game):
  --adapter mda|hercules|cga|ega-mono|ega|vga-mono|vga   display adapter (default vga)
  --no-mouse            no mouse driver
  --time HH:MM:SS       time of day at power-on (default: the host's local time; a
                        headless run 12:00:00)
  --dir DIR             the emulated current directory, where the setup file ZEL.DAT lives
                        (default $XDG_CONFIG_HOME/doralu, or ~/.config/doralu; a headless
                        run uses a fresh temporary directory; --dir . for this one)
  -h, --help            this text
  --version             the version

Window only:
  --aspect              stretch the picture to 4:3, as a PC monitor showed it

Headless only:
  --drive-not-ready N, --write-protect N, --disk-full N
                        the next N disk tests of that kind fail
  --limit SECONDS       emulated seconds before the run gives up, exit 4 (default 3600)
  --script FILE         more actions from FILE (- for standard input), after those given
                        here: one or more a line, blank-separated, # starts a comment

Actions, in order:
  a key: Esc Enter Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del
         F1..F12, Shift-, Ctrl- or Alt- and any of those, Alt-A..Alt-Z, Ctrl-A..Ctrl-Z,
         Alt-1..Alt-0 (F1..F10, as in the terminal), Ctrl-Break, or one printable
         character (y N 5 -)
  text:STRING           types each character
  mouse:ROW,COL,BUTTONS pointer to that cell (1-based), buttons 0 none 1 left 2 right 3 both
  wait:SECONDS          emulated time passes with no input
  screen                print the screen as UTF-8 text
  dump:FILE             write page 0 of video memory (4000 bytes)
  tones                 list the tones since the last tones, as FREQ TICKS
  time                  print the emulated time of day
  png:FILE              write a picture of the screen, 720 x 400 (needs the window front end)
  png:ROW,COL,ROWS,COLS,SIZE:FILE   a picture of those cells on a SIZE x SIZE square (an icon)
  gif:FILE              record the screen from here to the next gif: or the end as an
                        animated GIF, frames timed by the emulated clock (window front end)

Keys in the terminal: the PC keys as they are; Alt-1 .. Alt-0 give F1 .. F10 where the
terminal keeps a function key for itself. Esc between spins leaves the game.
Exit status: 0 done, 1 no terminal or window, 2 bad option or action, 3 the program
failed, 4 --limit passed.
)";
}

}  // namespace frontends
