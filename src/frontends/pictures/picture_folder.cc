/*
 * Picks the folder for screen pictures from the environment and the user's own folder settings,
 * then saves a screen there as a new PNG. PicturesFolder returns an empty string when it finds no
 * usable home, and SaveScreenPicture turns that into an error before it draws anything. The
 * picture is encoded in memory first, so a failed encoding leaves no file behind.
 */
#include "frontends/pictures/picture_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frontends/pictures/png_writer.h"
#include "pc/quoted.h"

namespace frontends {
namespace {

// The folder a user-dirs.dirs line names: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute
// path, in double quotes.
std::optional<std::string> FromUserDirs(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::optional<std::string> found;
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_PICTURES_DIR=";
    if (!line.starts_with(key)) continue;
    std::string value = line.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // With home /home/u, "$HOME/Pictures" becomes /home/u/Pictures: the 5 is the length of
    // "$HOME". Any other value must be absolute, or the line is passed over and an earlier match
    // stands.
    if (value.starts_with("$HOME")) {
      value = home + value.substr(5);
    } else if (!value.starts_with("/")) {
      continue;
    }
    found = value;  // the last line counts, as the shell would have it
  }
  return found;
}

}  // namespace

std::string PicturesFolder(const Getenv& getenv) {
  const auto given = getenv("XDG_PICTURES_DIR");
  // A relative path is treated as if the variable were unset, here and for the two below.
  if (given && given->starts_with("/")) return *given;
  const auto home = getenv("HOME");
  if (!home || !home->starts_with("/")) return {};
  const auto config = getenv("XDG_CONFIG_HOME");
  const std::string configDir = config && config->starts_with("/") ? *config : *home + "/.config";
  if (const auto named = FromUserDirs(configDir + "/user-dirs.dirs", *home)) return *named;
  return *home + "/Pictures";
}

std::optional<std::string> SaveScreenPicture(const pc::TextScreen& screen,
                                             const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no pictures folder (HOME is not set)";
    return std::nullopt;
  }
  // Pictures show the blinking things in their visible phase, as the headless png: does.
  const auto bytes = ScreenPng(screen, 0, error);
  if (!bytes) return std::nullopt;
  std::error_code ec;
  // A failure here is not reported by itself; it shows when the open below fails.
  std::filesystem::create_directories(folder, ec);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The first try has no suffix, the next ones -2 to -999, so several pictures within one second
  // get names of their own.
  for (int n = 1; n < 1000; ++n) {
    const std::string path =
        folder + "/doralu-" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".png";
    // A new file under a name nothing has: never written over.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = "cannot create " + pc::Quoted(path) + ": " + std::strerror(errno);
      return std::nullopt;
    }
    // write may take only part of the bytes, so the loop goes on from done; an interrupted call is
    // repeated.
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t w = ::write(fd, bytes->data() + done, bytes->size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    const bool written = done == bytes->size();
    // close stands first so that the descriptor is released even after a short write.
    const bool ok = ::close(fd) == 0 && written;
    if (!ok) {
      error = "cannot write " + pc::Quoted(path) + ": " + std::strerror(errno);
      ::unlink(path.c_str());  // the file this made, half written
      return std::nullopt;
    }
    return path;
  }
  error = "no free name in " + pc::Quoted(folder);
  return std::nullopt;
}

}  // namespace frontends
