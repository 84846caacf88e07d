// The game's program against the faults of a real process: standard output on a full disk or
// closed (for the headless runner's output and every front end's help), and actions that are empty
// or hold control characters.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "support/temp_dir.h"

namespace doralu {
namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::string err;
};

// Runs the game's program through sh with the arguments (front end first) and the shell
// redirections given, collecting its standard error; stdout goes where the redirections send it.
GameRun RunGame(const std::string& arguments, const std::string& redirections) {
  const auto self = fs::read_symlink("/proc/self/exe");
  const std::string game = (self.parent_path().parent_path() / "doralu").string();
  testing::TempDir dir;
  const std::string command = "cd " + dir.path().string() + " && timeout 20 " + game + " " +
                              arguments + " 2>&1 " + redirections;
  GameRun run;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) run.err.append(buffer, n);
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

TEST(ProgramOutput, AWriteThatFailsIsExitTwoWithAMessage) {
  struct Case {
    const char* what;
    const char* arguments;
    const char* redirections;  // after "2>&1": the messages come back through the pipe
    const char* message;
  } cases[] = {
      {"a full disk", "--headless --dir . wait:1 screen time", ">/dev/full",
       "doralu: screen: cannot write the output"},
      {"a closed output", "--headless --dir . wait:1 time", ">&-",
       "doralu: time: cannot write the output"},
      {"help on a full disk", "--headless --help", ">/dev/full", "doralu: cannot write the output"},
      {"the terminal's help", "--help", ">/dev/full", "doralu: cannot write the output"},
      {"the window's version", "--window --version", ">&-", "doralu: cannot write the output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GameRun run = RunGame(c.arguments, c.redirections);
    EXPECT_EQ(run.status, frontends::kExitUsage) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("ended: script"), std::string::npos) << run.err;
  }
}

TEST(HeadlessOutput, AnEmptyActionOrOneWithControlCharactersIsRefusedVisibly) {
  struct Case {
    std::string action, message;
  } cases[] = {
      {"", "doralu: empty action ''"},
      {"\x1b[2J", "doralu: unknown action '\\x1b[2J'"},
      {"text:a\tb", "doralu: bad action 'text:a\\x09b'"},
      {"wait:\x7f", "doralu: bad action 'wait:\\x7f'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const frontends::HeadlessResult r = frontends::RunHeadless({"screen", c.action});
    EXPECT_EQ(r.exitStatus, frontends::kExitUsage);
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
    for (const char ch : r.err) {
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(ch == '\n' || (byte >= 0x20 && byte != 0x7F)) << r.err;
    }
    EXPECT_EQ(r.out, "") << "nothing runs";
  }
}

}  // namespace
}  // namespace doralu
