// The option table as text: --help's usage and the man page's OPTIONS section.

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "frontends/common/actions.h"
#include "frontends/common/exit_status.h"
#include "frontends/common/options.h"

namespace frontends {
namespace {

constexpr size_t kHelpColumn = 24;  // where --help's texts start
constexpr size_t kHelpWidth = 92;   // and where they wrap

// The rows in the order of their groups (every front end first, then each other set in the
// order it first appears), a group's rows in table order.
std::vector<std::vector<const OptionRow*>> Groups() {
  std::vector<std::vector<const OptionRow*>> groups;
  auto add = [&](const OptionRow& row) {
    for (auto& group : groups) {
      if (group.front()->frontEnds == row.frontEnds) {
        group.push_back(&row);
        return;
      }
    }
    groups.push_back({&row});
  };
  for (const OptionRow& row : OptionTable()) {
    if (row.frontEnds == kEveryFrontEnd) add(row);
  }
  for (const OptionRow& row : OptionTable()) {
    if (!(row.frontEnds == kEveryFrontEnd)) add(row);
  }
  return groups;
}

// The rows of a group that share one help: each row without help, up to the one with it.
std::vector<std::vector<const OptionRow*>> Entries(const std::vector<const OptionRow*>& group) {
  std::vector<std::vector<const OptionRow*>> entries(1);
  for (const OptionRow* row : group) {
    entries.back().push_back(row);
    if (!row->help.empty()) entries.emplace_back();
  }
  if (entries.back().empty()) entries.pop_back();
  return entries;
}

std::string Spelling(const OptionRow& row) {
  std::string text;
  if (!row.shortName.empty()) text = std::string(row.shortName) + ", ";
  text += row.name;
  if (!row.value.empty()) text += " " + std::string(row.value);
  return text;
}

// The entry's help with its default, as a phrase.
std::string HelpPhrase(const OptionRow& row) {
  std::string text(row.help);
  if (row.choices) text += ": " + row.choices();
  if (!row.defaults.empty()) text += " (default: " + std::string(row.defaults) + ")";
  return text;
}

// Words of text wrapped to lines of at most width, each but the first after indent blanks.
std::string Wrapped(const std::string& text, size_t start, size_t width) {
  std::string out;
  size_t column = start;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (column > start && column + 1 + word.size() > width) {
      out += "\n" + std::string(start, ' ');
      column = start;
    } else if (column > start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    at = end + 1;
  }
  return out;
}

// One entry of --help: what is typed, and its help from kHelpColumn on (on a line of its own
// when what is typed reaches that far).
void AddHelpLine(std::string& text, const std::string& left, const std::string& help) {
  if (left.size() + 1 <= kHelpColumn) {
    text += left + std::string(kHelpColumn - left.size(), ' ');
  } else {
    text += left + "\n" + std::string(kHelpColumn, ' ');
  }
  text += Wrapped(help, kHelpColumn, kHelpWidth) + "\n";
}

std::string GroupHeading(const FrontEnds& frontEnds) {
  if (frontEnds == kEveryFrontEnd) return "Options (they set up the emulated PC, not the game):";
  return "Only for " + FrontEndsText(frontEnds) + ":";
}

bool IsOptionCharacter(char c) {
  return std::islower(static_cast<unsigned char>(c)) ||
         std::isdigit(static_cast<unsigned char>(c)) || c == '-';
}

// Minus signs as roff has them.
std::string RoffMinus(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// Plain text as roff: minus signs as \-, backslashes as \e, options ("--dir") in bold.
std::string Roff(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool optionStart = text.substr(i).starts_with("--") &&
                             (i == 0 || !IsOptionCharacter(text[i - 1])) && i + 2 < text.size() &&
                             std::islower(static_cast<unsigned char>(text[i + 2]));
    if (optionStart) {
      size_t end = i;
      while (end < text.size() && IsOptionCharacter(text[end])) ++end;
      out += "\\fB" + RoffMinus(text.substr(i, end - i)) + "\\fR";
      i = end - 1;
    } else if (text[i] == '-') {
      out += "\\-";
    } else if (text[i] == '\\') {
      out += "\\e";
    } else if (text[i] == '.' && i > 0 && text[i - 1] == ' ') {
      out += ".\\&";  // a lone dot ("--dir .") ends no sentence
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

std::string UsageText() {
  std::string text = R"(Usage: doralu [OPTION...]                 play in this terminal
       doralu --window [OPTION...]        play in a desktop window (with sound)
       doralu --headless [OPTION...] [ACTION...]   run a script on simulated time
)";
  for (const auto& group : Groups()) {
    text += "\n" + GroupHeading(group.front()->frontEnds) + "\n";
    for (const auto& entry : Entries(group)) {
      std::string left = "  ";
      for (const OptionRow* row : entry) {
        left += (row == entry.front() ? "" : ", ") + Spelling(*row);
      }
      AddHelpLine(text, left, HelpPhrase(*entry.back()));
    }
  }
  text += R"(
Actions, in order:
  a key: Esc Enter Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del
         F1..F12, Shift-, Ctrl- or Alt- and any of those, Alt-A..Alt-Z, Ctrl-A..Ctrl-Z,
         Alt-1..Alt-0 (F1..F10, as in the terminal), Ctrl-Break, or one printable
         character (y N 5 -)
)";
  for (const ActionRow& row : ActionTable()) {
    AddHelpLine(text, "  " + std::string(row.word) + std::string(row.argument),
                std::string(row.help));
  }
  text += R"(
Keys in the terminal: the PC keys as they are; Alt-1 .. Alt-0 give F1 .. F10 where the
terminal keeps a function key for itself. Esc between spins leaves the game.

Exit status:
)";
  for (const ExitStatusRow& row : kExitStatuses) {
    const std::string left = "  " + std::string(row.status);
    text += left + std::string(kHelpColumn - left.size(), ' ') +
            Wrapped(std::string(row.meaning), kHelpColumn, kHelpWidth) + "\n";
  }
  return text;
}

std::string ManPageOptions() {
  std::string text = ".SH OPTIONS\n";
  for (const auto& group : Groups()) {
    if (!(group.front()->frontEnds == kEveryFrontEnd)) {
      text += ".PP\n" + Roff(GroupHeading(group.front()->frontEnds)) + "\n";
    }
    for (const auto& entry : Entries(group)) {
      for (const OptionRow* row : entry) {
        text += row == entry.front() ? ".TP\n" : ".TQ\n";
        if (!row->shortName.empty()) text += "\\fB" + RoffMinus(row->shortName) + "\\fR, ";
        text += "\\fB" + RoffMinus(row->name) + "\\fR";
        if (!row->value.empty()) text += " \\fI" + RoffMinus(row->value) + "\\fR";
        text += "\n";
      }
      const OptionRow& last = *entry.back();
      text += Roff(Capitalised(HelpPhrase(last)) + ".") + "\n";
      if (!last.more.empty()) text += Roff(last.more) + "\n";
    }
  }
  return text;
}

std::string ManPageActions() {
  std::string text;
  for (const ActionRow& row : ActionTable()) {
    text += ".TP\n\\fB" + RoffMinus(row.word) + "\\fR";
    if (!row.argument.empty()) text += "\\fI" + RoffMinus(row.argument) + "\\fR";
    text += "\n" + Roff(Capitalised(std::string(row.help)) + ".") + "\n";
    if (!row.more.empty()) text += Roff(row.more) + "\n";
  }
  return text;
}

std::string ManPageExitStatus() {
  std::string text = ".SH EXIT STATUS\n";
  for (const ExitStatusRow& row : kExitStatuses) {
    text += ".TP\n\\fB" + std::string(row.status) + "\\fR\n" +
            Roff(Capitalised(std::string(row.meaning)) + ".") + "\n";
  }
  return text;
}

}  // namespace frontends
