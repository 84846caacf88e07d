// The parser over the option table (option_table.cc), and the names the command line uses.

#include "frontends/common/options.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "pc/adapters.h"

namespace frontends {

// Only the typed name is folded to lower case, so "MDA" finds a row named "mda", while a row name
// holding a capital could never match.
std::optional<pc::Adapter> AdapterFromName(std::string_view name) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (const auto& row : pc::kAdapterTraits) {
    // The sizes are compared first because std::equal takes its length from name alone and would
    // read past the end of a shorter row.name.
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

std::string AdapterList() {
  std::string list;
  for (const auto& row : pc::kAdapterTraits) {
    if (!list.empty()) list += ", ";
    list += row.name;
  }
  return list;
}

// Spellings match exactly, case included. The result points into the table, so ParseOptions can
// tell options apart by address.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : OptionTable()) {
    // Without the empty check, an empty name would match the first row that has no short spelling.
    if (row.name == name || (!row.shortName.empty() && row.shortName == name)) return &row;
  }
  return nullptr;
}

// The order is fixed, whatever the set: terminal and headless give "the terminal and --headless".
// An empty set gives an empty text.
std::string FrontEndsText(const FrontEnds& frontEnds) {
  std::string text;
  auto add = [&](bool has, std::string_view name) {
    if (!has) return;
    if (!text.empty()) text += " and ";
    text += name;
  };
  add(frontEnds.terminal, "the terminal");
  add(frontEnds.window, "--window");
  add(frontEnds.headless, "--headless");
  return text;
}

std::optional<std::string> ParseOptions(std::span<const std::string> args, Options& out) {
  // Filled in place of out, so a caller's options stay untouched when an error returns early.
  Options options;
  std::vector<const OptionRow*> given;  // the options on the line, in order
  std::string firstAction;
  const OptionRow* frontEndOption = nullptr;  // the option that chose the front end
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is an action (the key), as is every argument that does not start with "-".
    if (arg.size() < 2 || arg[0] != '-') {
      if (firstAction.empty()) firstAction = arg;
      options.actions.push_back(arg);
      continue;
    }
    // "--name value" or "--name=value"; a short option ("-h") has no inline value.
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // The first '=' splits, so "--dir=a=b" has the value "a=b". "--dir=" has an empty value, which
    // still counts as given and leaves the next argument alone.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const OptionRow* row = FindOption(name);
    if (!row) return "unknown option " + Quoted(arg) + " (see --help)";
    std::string value;
    if (row->value.empty()) {
      if (inlineValue) return name + " takes no value";
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even one starting with "--"; the
      // increment keeps the loop from reading it again.
      value = args[++i];
    } else {
      std::string message = name + " needs " + std::string(row->needs);
      if (row->choices) message += " (" + row->choices() + ")";
      return message;
    }
    if (row->chooses) {
      // Rows are compared, so repeating the same front end option is accepted.
      if (frontEndOption && frontEndOption != row) {
        return std::string(frontEndOption->name) + " and " + name +
               " choose different front ends: give one of them";
      }
      frontEndOption = row;
      options.frontEnd = *row->chooses;
    }
    if (row->apply) {
      // Runs as each option is met, so a bad value is an error even beside --help.
      if (auto error = row->apply(value, options)) return error;
    }
    given.push_back(row);
  }

  // Set after the loop, as the option that chooses the front end may come last; the checks below
  // wait for the same reason.
  options.machine.clock =
      options.frontEnd == FrontEnd::Headless ? pc::ClockMode::Simulated : pc::ClockMode::Live;
  // Help and the version are answered whatever else the command line holds.
  if (!options.help && !options.version) {
    for (const OptionRow* row : given) {
      if (!row->frontEnds.Has(options.frontEnd)) {
        return std::string(row->name) + " is only for " + FrontEndsText(row->frontEnds);
      }
    }
    if (!options.replayFile.empty()) {
      // Looks at the options given, not at their values, so one that merely repeats a default is
      // refused too.
      for (const OptionRow* row : given) {
        // A replay runs with the recording's own options, and its input is the recording's.
        if (row->name == "--adapter" || row->name == "--no-mouse" || row->name == "--time") {
          return std::string(row->name) +
                 " and --replay: a replay runs with the recording's own "
                 "options";
        }
        if (row->name == "--script") {
          return "--script and --replay: a replay takes its input from the recording alone";
        }
      }
    }
    if (options.screenReader && options.lines) {
      return "--screen-reader and --lines are two ways of reading: give one of them";
    }
    if (options.frontEnd != FrontEnd::Headless && !firstAction.empty()) {
      return "unexpected argument " + Quoted(firstAction) + " (actions are for --headless)";
    }
  }
  out = std::move(options);
  return std::nullopt;
}

}  // namespace frontends
