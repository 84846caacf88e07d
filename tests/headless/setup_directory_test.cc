// Where the setup file lives: the user's settings for a game, a scratch directory for a
// headless run without --dir.

#include "frontends/common/setup_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "frontends/headless/headless_runner.h"
#include "pc/machine.h"
#include "support/frontend_temp_dir.h"

namespace frontends {
namespace {

TEST(SettingsDirectoryPath, FollowsTheBaseDirectoryRule) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/doralu"},
      {"", "/home/u", "/home/u/.config/doralu"},
      {"relative/cfg", "/home/u", "/home/u/.config/doralu"},  // a relative one is ignored
      {"", "", ""},
      {"", "home", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsDirectoryPath(c.xdg, c.home), c.expected) << c.xdg << " " << c.home;
  }
}

TEST(StateDirectoryPath, FollowsTheBaseDirectoryRuleForState) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/state", "/home/u", "/state/doralu"},
      {"", "/home/u", "/home/u/.local/state/doralu"},
      {"state", "/home/u", "/home/u/.local/state/doralu"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StateDirectoryPath(c.xdg, c.home), c.expected) << c.xdg << " " << c.home;
  }
}

// Sets an environment variable for one test (unset for nullptr), and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

unsigned ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(SettingsDirectory, IsMadeUnderTheHomeDirectoryForTheUserAlone) {
  const TempDir home;
  const ScopedEnv h("HOME", home.path().c_str());
  const ScopedEnv x("XDG_CONFIG_HOME", nullptr);
  std::string error;
  const auto dir = SettingsDirectory(error);
  ASSERT_TRUE(dir) << error;
  EXPECT_EQ(*dir, home / ".config/doralu");
  EXPECT_TRUE(std::filesystem::is_directory(*dir));
  EXPECT_EQ(ModeOf(*dir), 0700u);
  EXPECT_EQ(ModeOf(home / ".config"), 0700u);
  EXPECT_EQ(home.Count(), 1u);  // nothing but .config in the home directory

  // An existing directory keeps the mode its owner gave it.
  std::filesystem::permissions(*dir, std::filesystem::perms(0750));
  ASSERT_TRUE(SettingsDirectory(error)) << error;
  EXPECT_EQ(ModeOf(*dir), 0750u);
}

TEST(SettingsDirectory, FollowsXdgConfigHomeAndSaysWhenItCannotBeMade) {
  const TempDir root;
  const ScopedEnv x("XDG_CONFIG_HOME", (root / "config").c_str());
  std::string error;
  const auto dir = SettingsDirectory(error);
  ASSERT_TRUE(dir) << error;
  EXPECT_EQ(*dir, root / "config/doralu");

  root.Write("file", "x");
  const ScopedEnv blocked("XDG_CONFIG_HOME", (root / "file").c_str());
  EXPECT_FALSE(SettingsDirectory(error));
  EXPECT_NE(error.find(root / "file"), std::string::npos) << error;
  EXPECT_NE(error.find("--dir"), std::string::npos) << error;

  // A name that holds an escape sequence reaches the terminal as \xHH, not as the sequence.
  root.Write("\x1b[2J", "x");
  const ScopedEnv escaped("XDG_CONFIG_HOME", (root / "\x1b[2J").c_str());
  EXPECT_FALSE(SettingsDirectory(error));
  EXPECT_NE(error.find("\\x1b[2J"), std::string::npos) << error;
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
}

// A headless run without --dir keeps its setup file away from the current directory and the
// user's settings, and leaves nothing behind.
TEST(HeadlessRunner, WithoutDirRunsInAScratchDirectoryOfItsOwn) {
  const TempDir home;
  const ScopedEnv h("HOME", home.path().c_str());
  const ScopedEnv x("XDG_CONFIG_HOME", nullptr);
  const auto before = std::filesystem::current_path();
  const TempDir work;
  std::filesystem::current_path(work.path());
  std::string seen;
  const auto r = RunHeadless({"--adapter", "cga"}, [&](pc::Machine& m) {
    seen = m.config().directory;
    std::ofstream(seen + "/ZEL.DAT") << "x";
    return 0;
  });
  std::filesystem::current_path(before);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(seen.empty());
  EXPECT_NE(std::filesystem::path(seen), work.path());
  EXPECT_FALSE(std::filesystem::exists(seen));  // removed at the end
  EXPECT_EQ(work.Count(), 0u);
  EXPECT_EQ(home.Count(), 0u);

  const auto given = RunHeadless({"--dir", work.path().string()}, [&](pc::Machine& m) {
    seen = m.config().directory;
    return 0;
  });
  EXPECT_EQ(seen, work.path().string());
}

// A headless run ended by a signal (the terminal closed, a kill, a reader of its output gone)
// still leaves no scratch directory behind, and still ends by that signal.
TEST(HeadlessRunner, ASignalThatEndsTheRunRemovesItsScratchDirectory) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string game = (self.parent_path().parent_path() / "doralu").string();
  for (const int sig : {SIGTERM, SIGHUP, SIGPIPE, SIGINT}) {
    SCOPED_TRACE(sig);
    const TempDir tmp;
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(input[0], 0);
      ::close(input[0]);
      ::close(input[1]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::setenv("TMPDIR", tmp.path().c_str(), 1);
      ::execl(game.c_str(), "doralu", "--headless", "--script", "-", nullptr);
      ::_exit(127);
    }
    ::close(input[0]);
    // The first start makes ZEL.DAT in the scratch directory; then the run waits for the next
    // line of its script.
    const std::string line = "wait:40\n";
    ASSERT_EQ(::write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    bool made = false;
    for (int i = 0; i < 2000 && !made; ++i) {
      for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
        made |= std::filesystem::exists(e.path() / "ZEL.DAT");
      if (!made) ::usleep(10000);
    }
    ASSERT_TRUE(made) << "the run made its setup file";
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(input[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(tmp.Count(), 0u) << "the scratch directory is gone";
  }
}

}  // namespace
}  // namespace frontends
