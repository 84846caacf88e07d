/*
 * Finds or makes the directories for settings and state, and removes the scratch directory when
 * the run ends. Settings and state paths come from the XDG variables or else the home directory. A
 * ScratchDirectory deletes itself in its destructor; for a run ended by a signal it leaves its
 * path in a global, which OnEndingSignal reads. That works once CleanUpOnEndingSignals has
 * installed the handler.
 */
#include "frontends/common/setup_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "pc/output_file.h"
#include "pc/quoted.h"

namespace frontends {
namespace {

// The scratch directory of the run, for the handlers of the signals that end it.
char gScratchDirectory[PATH_MAX];
// Raised after the path is wholly copied and lowered before the destructor deletes, so the handler
// never reads half a path.
volatile sig_atomic_t gScratchDirectorySet = 0;

// Removes the scratch directory's files and the directory, with async-signal-safe calls only.
// The emulated disk has no subdirectories, so one level is all there is.
void RemoveScratchDirectoryNow() {
  if (!gScratchDirectorySet) return;
#if defined(__linux__)
  const int dir = ::open(gScratchDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // What is unlinked while the directory is read may shift the rest: read it until empty.
    for (int pass = 0; pass < 8; ++pass) {
      bool any = false;
      ::lseek(dir, 0, SEEK_SET);
      char buffer[4096];
      // The raw system call stands in for opendir, which may allocate memory and so must not run
      // in a signal handler.
      for (long n; (n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0;) {
        for (long at = 0; at < n;) {
          const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
          at += entry->d_reclen;
          const char* name = entry->d_name;
          if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
          // unlinkat stands before the ||, so it runs even when any is already true.
          any = ::unlinkat(dir, name, 0) == 0 || any;
        }
      }
      if (!any) break;
    }
    ::close(dir);
  }
#endif
  ::rmdir(gScratchDirectory);
}

// With the default action restored the signal is raised again, so the parent sees the process die
// of it rather than exit normally.
void OnEndingSignal(int sig) {
  pc::RemoveScratchFileNow();
  RemoveScratchDirectoryNow();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

bool IsAbsolute(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

// A relative HOME is passed over for the password database; the result is empty when neither gives
// a directory.
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && IsAbsolute(home)) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

// mkdir -p, every directory it makes with mode 0700 (the settings are the user's alone).
bool MakePrivateDirectories(const std::filesystem::path& path, std::string& error) {
  std::filesystem::path partial;
  for (const auto& part : path) {
    partial /= part;
    std::error_code ec;
    if (std::filesystem::is_directory(partial, ec)) continue;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    error = "cannot create " + pc::Quoted(partial.string()) + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    error = pc::Quoted(path.string()) + " is not a directory";
    return false;
  }
  return true;
}

}  // namespace

// A relative XDG value counts as unset: "conf" with home "/home/u" gives "/home/u/.config/doralu".
std::string SettingsDirectoryPath(std::string_view xdgConfigHome, std::string_view home) {
  if (IsAbsolute(xdgConfigHome)) return std::string(xdgConfigHome) + "/doralu";
  if (IsAbsolute(home)) return std::string(home) + "/.config/doralu";
  return {};
}

std::optional<std::string> SettingsDirectory(std::string& error) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string path = SettingsDirectoryPath(xdg ? xdg : "", HomeDirectory());
  if (path.empty()) {
    error = "no home directory for the setup file (give one with --dir DIR)";
    return std::nullopt;
  }
  if (!MakePrivateDirectories(path, error)) {
    error += " (give another directory with --dir DIR)";
    return std::nullopt;
  }
  return path;
}

std::string StateDirectoryPath(std::string_view xdgStateHome, std::string_view home) {
  if (IsAbsolute(xdgStateHome)) return std::string(xdgStateHome) + "/doralu";
  if (IsAbsolute(home)) return std::string(home) + "/.local/state/doralu";
  return {};
}

// Without create this just names the path, which may not exist. Empty means no home or, with
// create, a directory that could not be made; the reason is dropped.
std::string StateDirectory(bool create) {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  const std::string path = StateDirectoryPath(xdg ? xdg : "", HomeDirectory());
  std::string error;
  if (path.empty() || (create && !MakePrivateDirectories(path, error))) return {};
  return path;
}

ScratchDirectory::ScratchDirectory() {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "doralu-XXXXXX").string();
  if (ec) pattern = "/tmp/doralu-XXXXXX";
  // mkdtemp writes the real name over the X's in pattern. On failure path_ stays empty, and the
  // destructor then deletes nothing.
  if (::mkdtemp(pattern.data())) path_ = pattern;
  // One directory at a time is registered for the handler; a second one relies on its destructor
  // alone.
  if (!path_.empty() && path_.size() < sizeof gScratchDirectory && !gScratchDirectorySet) {
    std::memcpy(gScratchDirectory, path_.c_str(), path_.size() + 1);
    gScratchDirectorySet = 1;
    owner_ = true;
  }
}

ScratchDirectory::~ScratchDirectory() {
  if (owner_) gScratchDirectorySet = 0;
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void CleanUpOnEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                        SIGXCPU, SIGVTALRM, SIGPROF})
    ::sigaction(sig, &action, nullptr);
}

}  // namespace frontends
