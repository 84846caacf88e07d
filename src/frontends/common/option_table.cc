// The options, one row each (options.h says what the fields mean). A new option is a row here
// and, when it needs one, a field of Options; the parser, --help and the man page follow.

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

#include "frontends/common/options.h"

namespace frontends {
namespace {

using Result = std::optional<std::string>;

// Reads a whole number of 0 or more that must fill the text. out is written only on success, so a
// caller's earlier value survives bad input.
bool ParseCount(std::string_view text, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Each test catches something else: ec an empty text or a number too large for int, end a tail
  // such as the x of "12x", and the last one a value such as -3, which from_chars reads without
  // complaint.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return false;
  out = value;
  return true;
}

// A decimal number (1.5, 1e9), read in the C locale whatever the user's is (a stream: the C++
// library of the web build has no from_chars for floating point).
bool ParseSeconds(std::string_view text, double& out) {
  // The first character must be a digit or a point. That turns away the leading blanks that >>
  // would skip, and also signs: in "-5" the first match is at 1, not 0, so a negative number never
  // gets through.
  if (text.empty() || text.find_first_of("0123456789.") != 0) return false;
  std::istringstream in{std::string(text)};
  // This has to come before the read, since a new stream starts with the global locale, where the
  // decimal point may be a comma.
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  // The order matters: once the number has run to the end of the text, peek itself sets the fail
  // bit, so fail is asked first. In "1.5s" the s is left over and peek finds it.
  if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) {
    return false;
  }
  out = value;
  return true;
}

// HH:MM:SS, a time of day.
bool ParseTimeOfDay(std::string_view text, uint32_t& out) {
  // The fixed width makes the three substr calls below valid and asks for leading zeros: "9:05:00"
  // has seven characters and is refused.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  int parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    // The pairs start at 0, 3 and 6, each step passing over two digits and a colon.
    const std::string_view part = text.substr(static_cast<size_t>(i) * 3, 2);
    if (!ParseCount(part, parts[i])) return false;
  }
  // Only upper bounds are left to test, as ParseCount has refused negative values. 24:00:00 is
  // out, so midnight is written 00:00:00.
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  // 13:05:09 gives 46800 + 300 + 9 = 47109; the largest result is 86399.
  out = static_cast<uint32_t>(parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return true;
}

// Like the other Apply functions, returns nullopt once the value is stored, or else the message
// for the user with out left as it was. AdapterList also serves the table row's choices, so both
// name the same adapters.
Result ApplyAdapter(const std::string& value, Options& out) {
  const auto adapter = AdapterFromName(value);
  if (!adapter) {
    return "bad --adapter " + Quoted(value) + " (one of " + AdapterList() + ")";
  }
  out.machine.adapter = *adapter;
  return std::nullopt;
}

Result ApplyDirectory(const std::string& value, Options& out) {
  std::error_code ec;
  // The error_code form does not throw: a path that cannot be examined, for want of permission
  // say, counts as not a directory and gets the same message.
  if (value.empty() || !std::filesystem::is_directory(value, ec)) {
    return "bad --dir " + Quoted(value) + ": not a directory";
  }
  out.machine.directory = value;
  // Set together with the path, so that a directory the user named can be told from one that was
  // filled in otherwise.
  out.directoryGiven = true;
  return std::nullopt;
}

// Parses into a local first, so a bad time leaves the start time in the options alone.
Result ApplyTime(const std::string& value, Options& out) {
  uint32_t seconds = 0;
  if (!ParseTimeOfDay(value, seconds)) {
    return "bad --time " + Quoted(value) + " (HH:MM:SS, 00:00:00 to 23:59:59)";
  }
  out.machine.startSecondsSinceMidnight = seconds;
  return std::nullopt;
}

// The injected disk faults: the next N disk tests of one kind fail.
template <int pc::DiskFaults::*kCount>
Result ApplyFaultCount(const std::string& value, Options& out, std::string_view name) {
  // The template argument picks the DiskFaults counter at compile time, which gives each fault
  // option its own instance of this function; name serves the message only.
  int count = 0;
  if (!ParseCount(value, count)) {
    return "bad " + std::string(name) + " " + Quoted(value) + " (a count of 0 or more)";
  }
  // The count is replaced, not added to: 2 and then 3 for the same fault leaves 3.
  out.machine.faults.*kCount = count;
  return std::nullopt;
}

Result ApplyLimit(const std::string& value, Options& out) {
  // The option's field can be handed over directly because ParseSeconds writes it only after its
  // last check. Fractions such as 0.5 pass.
  if (!ParseSeconds(value, out.limitSeconds)) {
    return "bad --limit " + Quoted(value) + " (emulated seconds, 0 or more)";
  }
  return std::nullopt;
}

Result ApplyScript(const std::string& value, Options& out) {
  // An empty name has to be refused here, because an empty scriptFile is what the next test takes
  // to mean that no script was given yet. The name "-" is stored like any other.
  if (value.empty()) return "bad --script '': it needs a file name (- for standard input)";
  // A second one would silently take the first one's place.
  if (!out.scriptFile.empty()) {
    return "--script given twice (" + Quoted(out.scriptFile) + " and " + Quoted(value) +
           "): a run reads one script";
  }
  out.scriptFile = value;
  return std::nullopt;
}

Result ApplyScale(const std::string& value, Options& out) {
  // The words are matched exactly, in lower case. They also stand in the message below and in the
  // row's choices, so a new way to scale has to be added in all three places. For a 1000 x 600
  // window FitPicture makes 720 x 400 of integer and 1000 x 555 of sharp.
  if (value == "integer") {
    out.scaling = Scaling::Integer;
  } else if (value == "sharp") {
    out.scaling = Scaling::Sharp;
  } else {
    return "bad --scale " + Quoted(value) + " (integer or sharp)";
  }
  return std::nullopt;
}

Result ApplySound(const std::string& value, Options& out) {
  // Auto is stored as a value of its own and not settled here, so parsing the options opens no
  // audio device.
  if (value == "on") {
    out.sound = Sound::On;
  } else if (value == "off") {
    out.sound = Sound::Off;
  } else if (value == "auto") {
    out.sound = Sound::Auto;
  } else {
    return "bad --sound " + Quoted(value) + " (on, off or auto)";
  }
  return std::nullopt;
}

// Designated initializers must keep the order in which OptionRow declares its fields, and a field
// left out takes its default. A row either has an apply function or, as --window and --headless
// do, names a front end in chooses. The size is deduced, so adding a row needs no count changed.
constexpr std::array kOptions = std::to_array<OptionRow>({
    {.name = "--adapter",
     .value = "NAME",
     .needs = "an adapter",
     .choices = AdapterList,
     .help = "the display adapter, in any case",
     .defaults = "vga",
     .apply = ApplyAdapter},
    {.name = "--no-mouse",
     .help = "no mouse driver",
     .more = "The Setup menu works from the keyboard alone.",
     .apply = [](const std::string&, Options& out) -> Result {
       // A switch without a value ignores the string it is passed. No row sets this back to true,
       // so the order of the options does not matter to it.
       out.machine.mousePresent = false;
       return std::nullopt;
     }},
    {.name = "--time",
     .value = "HH:MM:SS",
     .needs = "a time of day HH:MM:SS",
     .help = "the time of day at power-on",
     .defaults = "the host's local time; a headless run 12:00:00",
     .more = "The reels are seeded from the clock, so a live game differs from the last one "
             "and a headless run repeats itself.",
     .apply = ApplyTime},
    {.name = "--dir",
     .value = "DIR",
     .needs = "a directory",
     .help = "the emulated current directory, where the setup file ZEL.DAT lives (--dir . for "
             "the one you are in)",
     .defaults = "$XDG_CONFIG_HOME/doralu, or ~/.config/doralu; a headless run uses a fresh "
                 "temporary directory",
     .more = "The setup file's directory is made on first use with mode 0700 (~/.config when "
             "XDG_CONFIG_HOME is unset); a headless run's is removed when it ends.",
     .apply = ApplyDirectory},
    {.name = "--window",
     .chooses = FrontEnd::Window,
     .help = "play in a desktop window (SDL2), with the PC speaker's sound"},
    {.name = "--headless",
     .chooses = FrontEnd::Headless,
     .help = "run the actions on simulated time",
     .more = "--window and --headless together are an error."},
    {.name = "--help",
     .shortName = "-h",
     .help = "print the usage text and exit",
     .apply = [](const std::string&, Options& out) -> Result {
       // Only notes the request; the printing and the exit are left to whoever reads the options.
       out.help = true;
       return std::nullopt;
     }},
    {.name = "--version",
     .help = "print the version and the licence and exit",
     .apply = [](const std::string&, Options& out) -> Result {
       out.version = true;
       return std::nullopt;
     }},
    {.name = "--screen-reader",
     .frontEnds = kTerminalOnly,
     .help = "show the terminal's cursor on what a sighted player looks at (the current "
             "player's score, the Setup menu's highlighted choice, a window's first line)",
     .more = "For a screen reader or a braille display that follows the cursor; the game is "
             "drawn as always.",
     .apply = [](const std::string&, Options& out) -> Result {
       out.screenReader = true;
       return std::nullopt;
     }},
    {.name = "--lines",
     .frontEnds = kTerminalOnly,
     .help = "the game as plain lines of words, printed when the screen settles, for a screen "
             "reader or a braille display",
     .more = "No cursor addressing, colours or line drawing. It also runs with standard input "
             "and output that are not a terminal (the end of the input ends the game with exit "
             "status 0) and with TERM unset or dumb.",
     .apply = [](const std::string&, Options& out) -> Result {
       // Independent of screenReader: neither row sets or clears the other's flag.
       out.lines = true;
       return std::nullopt;
     }},
    {.name = "--aspect",
     .frontEnds = kWindowOnly,
     .help = "stretch the 400 lines to a 4:3 picture, as a PC monitor showed them",
     .apply = [](const std::string&, Options& out) -> Result {
       // With its aspect43 argument set, FitPicture takes 540 lines for 720 dots instead of 400.
       out.aspect43 = true;
       return std::nullopt;
     }},
    {.name = "--fullscreen",
     .frontEnds = kWindowOnly,
     .help = "start on the whole screen, at the desktop's resolution",
     .more = "Alt+Enter and F11 toggle it while the game runs; fullscreen is not remembered.",
     .apply = [](const std::string&, Options& out) -> Result {
       out.fullscreen = true;
       return std::nullopt;
     }},
    {.name = "--scale",
     .value = "HOW",
     .needs = "a way to scale",
     .choices = [] { return std::string("integer, sharp"); },
     .frontEnds = kWindowOnly,
     .help = "how the picture grows: by whole multiples only (integer), or by the largest whole "
             "multiple and then smoothly to fill the window (sharp)",
     .defaults = "sharp",
     .apply = ApplyScale},
    {.name = "--sound",
     .value = "WHEN",
     .needs = "when to sound",
     .choices = [] { return std::string("on, off, auto"); },
     .frontEnds = kTerminalOnly,
     .help = "the speaker's tones through the audio device (auto: when one opens and the "
             "session is not over ssh, SSH_CONNECTION unset), or only the terminal bell (off)",
     .defaults = "auto",
     .more = "A tmux session started on this machine and attached over ssh plays where it "
             "was started.",
     .apply = ApplySound},
    {.name = "--drive-not-ready",
     .value = "N",
     .needs = "a count",
     .frontEnds = kHeadlessOnly,
     .apply =
         [](const std::string& value, Options& out) {
           // The lambda fits the three-argument template to the two arguments of apply. The
           // counter and the name must belong to the same option, or the message would blame one
           // fault while another is set.
           return ApplyFaultCount<&pc::DiskFaults::driveNotReady>(value, out, "--drive-not-ready");
         }},
    {.name = "--write-protect",
     .value = "N",
     .needs = "a count",
     .frontEnds = kHeadlessOnly,
     .apply =
         [](const std::string& value, Options& out) {
           return ApplyFaultCount<&pc::DiskFaults::writeProtect>(value, out, "--write-protect");
         }},
    {.name = "--disk-full",
     .value = "N",
     .needs = "a count",
     .frontEnds = kHeadlessOnly,
     .help = "the next N disk tests of that kind fail",
     .apply =
         [](const std::string& value, Options& out) {
           // This row's help speaks for the two fault rows before it as well, which have none of
           // their own, so the three should stay together with this one last.
           return ApplyFaultCount<&pc::DiskFaults::diskFull>(value, out, "--disk-full");
         }},
    {.name = "--limit",
     .value = "SECONDS",
     .needs = "a number of seconds",
     .frontEnds = kHeadlessOnly,
     .help = "emulated seconds before the run gives up with exit status 4",
     .defaults = "3600",
     .apply = ApplyLimit},
    {.name = "--script",
     .value = "FILE",
     .needs = "a file of actions (- for standard input)",
     .frontEnds = kHeadlessOnly,
     .help = "more actions from FILE (- for standard input), after those on the command line: "
             "one or more a line, blank-separated, # starts a comment",
     .apply = ApplyScript},
    {.name = "--record",
     .value = "FILE",
     .needs = "a file to record the game in",
     .frontEnds = {.terminal = true, .window = true},
     .help = "record the game into FILE, a new file, for --replay",
     .more = "A recording holds the setup file's contents and the time of day the game started "
             "at.",
     .apply = [](const std::string& value, Options& out) -> Result {
       // The lambda's return type must be spelled out: a string literal and nullopt have different
       // types, and neither could be deduced for both.
       if (value.empty()) return "bad --record '': it needs a file name";
       out.recordFile = value;
       return std::nullopt;
     }},
    {.name = "--replay",
     .value = "FILE",
     .needs = "a recording (made with --record)",
     .frontEnds = kHeadlessOnly,
     .help = "play a recording to its last screen, then the output actions (gif: records the "
             "whole replay)",
     .more = "The recording's adapter, mouse and time of day hold.",
     .apply = [](const std::string& value, Options& out) -> Result {
       if (value.empty()) return "bad --replay '': it needs a file name";
       // Only the name is kept. The file is not opened at this point, so a missing recording does
       // not show up here.
       out.replayFile = value;
       return std::nullopt;
     }},
});

}  // namespace

// The span looks into a constant array that lives as long as the program, so callers may keep it
// and the rows it refers to. Rows come in the order written above.
std::span<const OptionRow> OptionTable() {
  return kOptions;
}

}  // namespace frontends
