/*
 * Chooses and creates the host directory that holds the setup file. For a game, values from the
 * environment pass through a path rule that touches no disk, then the missing directories are
 * made, and a failure comes back as text in error. A headless run instead gets a temporary
 * directory that lives as long as its object.
 */
#include "frontends/common/setup_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace frontends {
namespace {

bool IsAbsolute(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

std::string HomeDirectory() {
  // An empty or relative HOME counts as unset and falls through to the password database.
  if (const char* home = std::getenv("HOME"); home && IsAbsolute(home)) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

// mkdir -p, every directory it makes with mode 0700 (the settings are the user's alone).
bool MakePrivateDirectories(const std::filesystem::path& path, std::string& error) {
  std::filesystem::path partial;
  for (const auto& part : path) {
    // For /home/u/.config/doralu this tries /, /home, /home/u and so on; directories already there
    // keep their mode.
    partial /= part;
    std::error_code ec;
    if (std::filesystem::is_directory(partial, ec)) continue;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    error = "cannot create " + partial.string() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    error = path.string() + " is not a directory";
    return false;
  }
  return true;
}

}  // namespace

std::string SettingsDirectoryPath(std::string_view xdgConfigHome, std::string_view home) {
  if (IsAbsolute(xdgConfigHome)) return std::string(xdgConfigHome) + "/doralu";
  if (IsAbsolute(home)) return std::string(home) + "/.config/doralu";
  return {};
}

std::optional<std::string> SettingsDirectory(std::string& error) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A string_view must not be built from a null pointer, so an unset variable becomes empty text.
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

ScratchDirectory::ScratchDirectory() {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "doralu-XXXXXX").string();
  if (ec) pattern = "/tmp/doralu-XXXXXX";
  // mkdtemp fills in the X's in place; on failure path_ stays empty, and the destructor then
  // removes nothing.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace frontends
