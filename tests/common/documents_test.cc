// The documents say what the program does: the man page names every option and action that
// --help names, and the headless examples of the README and the man page run as written.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "frontends/common/exit_status.h"
#include "frontends/common/options.h"
#include "support/frontend_temp_dir.h"

namespace frontends {
namespace {

std::string SourceFile(const std::string& name) {
  const char* source = std::getenv("DORALU_SOURCE_DIR");
  if (!source) return {};
  std::ifstream in(std::string(source) + "/" + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program beside the test programs' folder, as the build makes it.
std::filesystem::path BuildDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The man page as make install installs it (its component alone, into a scratch prefix).
const std::string& InstalledManPage() {
  static const std::string page = [] {
    const TempDir prefix;
    const std::string command = std::string("'") + DORALU_CMAKE_COMMAND + "' --install '" +
                                BuildDirectory().string() + "' --component man --prefix '" +
                                prefix.path().string() + "' >/dev/null";
    if (RunShell(command) != 0) return std::string();
    std::ifstream in(prefix.path() / "share/man/man6/doralu.6");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return page;
}

// The man page as plain text for matching: roff's "\-" is a minus sign, its font changes go.
std::string ManPage() {
  std::string text = InstalledManPage();
  for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
  for (const char* font : {"\\fB", "\\fI", "\\fR"}) {
    for (size_t at; (at = text.find(font)) != std::string::npos;) text.erase(at, 3);
  }
  return text;
}

// The part of text from the line that starts with from up to the next that starts with to.
std::string Section(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find("\n" + from);
  if (start == std::string::npos) return {};
  const size_t end = text.find("\n" + to, start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.insert(it->str(1));
  }
  return found;
}

TEST(ManPage, NamesEveryOptionAndActionOfHelp) {
  const std::string man = ManPage();
  ASSERT_FALSE(man.empty()) << "the man page could not be installed";
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES",
                              "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"}) {
    EXPECT_NE(man.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
  }
  const std::string help = UsageText();
  const std::string option = "(?:^|[\\s,\\[(])(--?[a-z][a-z-]*)";
  const std::set<std::string> helpOptions = Matches(help, option);
  EXPECT_TRUE(helpOptions.contains("-h") && helpOptions.contains("--adapter"));
  EXPECT_EQ(Matches(Section(man, ".SH OPTIONS", ".SS Actions"), option), helpOptions);

  const std::string action = "(?:^|\\s)([a-z]+:)(?=[A-Z])";
  const std::string helpActions = Section(help, "Actions", "Keys in the terminal");
  const std::set<std::string> actions = Matches(helpActions, action);
  EXPECT_EQ(actions.size(), 6u) << helpActions;  // text: mouse: wait: dump: png: gif:
  EXPECT_EQ(Matches(Section(man, ".SS Actions", ".SH KEYS"), "\n\\.TP\n([a-z]+:)(?=[A-Z])"),
            actions);
}

// The installed man page's OPTIONS section is the option table's, row for row, each under its
// front ends; --help lists every row too.
TEST(ManPage, ItsOptionsAreTheOptionTable) {
  const std::string& page = InstalledManPage();
  ASSERT_FALSE(page.empty()) << "the man page could not be installed";
  EXPECT_NE(page.find("\n" + ManPageOptions() + ".SS Actions\n"), std::string::npos) << page;
  EXPECT_NE(page.find("\n" + ManPageActions() + ".SH KEYS\n"), std::string::npos) << page;
  const std::string options = Section(ManPage(), ".SH OPTIONS", ".SS Actions");
  const std::string help = UsageText();
  for (const OptionRow& row : OptionTable()) {
    const std::string name(row.name);
    EXPECT_NE(help.find(" " + name), std::string::npos) << name;
    const std::string spelled =
        row.shortName.empty() ? name : std::string(row.shortName) + ", " + name;
    const size_t entry = options.find("\n.TP\n" + spelled);
    const size_t alongside = options.find("\n.TQ\n" + spelled);
    const size_t at = entry != std::string::npos ? entry : alongside;
    ASSERT_NE(at, std::string::npos) << name << " is not in the man page";
    // The heading above the entry names its front ends, or none for every front end.
    const size_t heading = options.rfind("\nOnly for ", at);
    const std::string under =
        heading == std::string::npos
            ? std::string()
            : options.substr(heading + 10, options.find(':', heading) - heading - 10);
    EXPECT_EQ(under, row.frontEnds == kEveryFrontEnd ? "" : FrontEndsText(row.frontEnds)) << name;
  }
}

// The headless examples, as the README shows them (indented code lines) and as the man page's
// EXAMPLES show them (bold lines), the program named as there.
std::vector<std::string> HeadlessExamples() {
  std::vector<std::string> examples;
  for (const auto& [file, pattern] :
       {std::pair{SourceFile("README.md"), std::string("\n    ([^\n]*doralu --headless[^\n]*)")},
        std::pair{Section(ManPage(), ".SH EXAMPLES", ".SH"),
                  std::string("\n\\.B (doralu --headless[^\n]*)")}}) {
    for (const std::string& line : Matches(file, pattern)) {
      if (line.find("...") == std::string::npos) examples.push_back(line);  // not a synopsis
    }
  }
  return examples;
}

TEST(Documents, EveryHeadlessExampleRunsAsWritten) {
  const std::vector<std::string> examples = HeadlessExamples();
  ASSERT_GE(examples.size(), 4u);
  const std::filesystem::path build = BuildDirectory();
  const bool pictures = std::filesystem::exists(build / "doralu-window");
  for (std::string example : examples) {
    if (!pictures &&
        (example.find("png:") != std::string::npos || example.find("gif:") != std::string::npos)) {
      continue;  // this build has no window front end to draw them
    }
    // The README runs the program from the checkout (as often as an example does), the man
    // page from PATH.
    const std::string program = (build / "doralu").string();
    if (example.find("./build/doralu") != std::string::npos) {
      for (size_t at = 0; (at = example.find("./build/doralu", at)) != std::string::npos;
           at += program.size()) {
        example.replace(at, 14, program);
      }
    } else if (const size_t at = example.find("doralu"); at != std::string::npos) {
      example.replace(at, 6, program);
    }
    const TempDir work, home;
    work.Write("example.sh", "export HOME='" + home.path().string() + "'\nunset XDG_CONFIG_HOME\n" +
                                 example + " >out 2>err\n");
    EXPECT_EQ(RunShell("cd '" + work.path().string() + "' && sh example.sh"), 0)
        << example << "\n"
        << work.Read("err").value_or("");
    EXPECT_NE(work.Read("err").value_or("").find("ended: script"), std::string::npos) << example;
    EXPECT_EQ(home.Count(), 0u) << example;  // a script never touches the user's settings
  }
}

// Text with every run of blanks and line ends as one blank, for finding wrapped phrases.
std::string Flat(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// The rows of the README's table whose header row is header, each as its cells without the
// backticks.
std::vector<std::vector<std::string>> ReadmeTable(const std::string& header) {
  std::vector<std::vector<std::string>> rows;
  std::string readme = SourceFile("README.md");
  readme.erase(std::remove(readme.begin(), readme.end(), '`'), readme.end());
  size_t at = readme.find("\n" + header + "\n");
  if (at == std::string::npos) return rows;
  at = readme.find('\n', readme.find('\n', at + 1) + 1);  // past the header and the rule
  for (size_t end; at + 1 < readme.size() && readme[at + 1] == '|'; at = end) {
    end = readme.find('\n', at + 1);
    const std::string line = readme.substr(at + 2, end - at - 2);  // past the first '|'
    std::vector<std::string> cells;
    for (size_t from = 0, bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1) {
      std::string cell = line.substr(from, bar - from);
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

// The README's options table, --help and the installed man page name the same options, each
// for the same front ends with the same default, and the same exit statuses.
TEST(Documents, ReadmeHelpAndManPageAgreeOnOptionsDefaultsAndStatuses) {
  struct Told {
    std::string frontEnds, defaults;
  };
  std::map<std::string, Told> readme;
  for (const auto& cells : ReadmeTable("| option | front ends | default | what it does |")) {
    ASSERT_EQ(cells.size(), 4u) << cells[0];
    for (const std::string& name : Matches(cells[0], "(?:^|[\\s,])(--?[a-z][a-z-]*)")) {
      readme[name] = {cells[1], cells[2]};
    }
  }
  ASSERT_FALSE(readme.empty()) << "README.md has no table | option | front ends | default | ...";
  const std::string help = Flat(UsageText());
  const std::string man = Flat(Section(ManPage(), ".SH OPTIONS", ".SS Actions"));
  ASSERT_FALSE(man.empty()) << "the man page could not be installed";
  for (const OptionRow& row : OptionTable()) {
    const std::string name(row.name);
    const std::string frontEnds =
        row.frontEnds == kEveryFrontEnd ? "every" : FrontEndsText(row.frontEnds);
    const auto told = readme.find(name);
    if (told == readme.end()) {
      ADD_FAILURE() << "README.md's options table has no row for " << name << " (front ends "
                    << frontEnds << ", default '" << row.defaults << "')";
      continue;
    }
    EXPECT_EQ(told->second.frontEnds, frontEnds) << name;
    EXPECT_EQ(told->second.defaults, row.defaults) << name;
    readme.erase(told);
    if (!row.shortName.empty()) readme.erase(std::string(row.shortName));
    if (row.defaults.empty()) continue;
    const std::string defaults = "(default: " + std::string(row.defaults) + ")";
    EXPECT_NE(help.find(defaults), std::string::npos) << name << " " << defaults;
    EXPECT_NE(man.find(defaults), std::string::npos) << name << " " << defaults;
  }
  for (const auto& [name, told] : readme) ADD_FAILURE() << "README.md names no option " << name;

  const auto statuses = ReadmeTable("| status | meaning |");
  ASSERT_EQ(statuses.size(), kExitStatuses.size());
  const std::string manStatus = Flat(Section(ManPage(), ".SH EXIT STATUS", ".SH"));
  for (size_t i = 0; i < statuses.size(); ++i) {
    const std::string status(kExitStatuses[i].status);
    const std::string meaning(kExitStatuses[i].meaning);
    EXPECT_EQ(statuses[i], (std::vector<std::string>{status, meaning}));
    EXPECT_NE(help.find(" " + status + " " + meaning), std::string::npos) << status;
    EXPECT_NE(manStatus.find(".TP " + status + " " + static_cast<char>(std::toupper(meaning[0])) +
                             meaning.substr(1)),
              std::string::npos)
        << status;
  }
}

// The variables the program reads are in the man page's ENVIRONMENT and in the README.
TEST(Documents, ManPageAndReadmeNameTheEnvironment) {
  const std::string environment = Section(ManPage(), ".SH ENVIRONMENT", ".SH EXIT STATUS");
  const std::string readme = SourceFile("README.md");
  ASSERT_FALSE(environment.empty());
  for (const char* name :
       {"XDG_CONFIG_HOME", "HOME", "ESCDELAY", "TERM", "COLORTERM", "DORALU_COLORS", "STY"}) {
    EXPECT_NE(environment.find(std::string(".B ") + name + "\n"), std::string::npos) << name;
    EXPECT_NE(readme.find(std::string("`") + name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace frontends
