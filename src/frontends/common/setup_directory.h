#pragma once
// Where the emulated current directory lies on the host when the command line does not say:
// the setup file ZEL.DAT lives there. A game keeps it among the user's settings, a headless run
// in a scratch directory of its own, so that scripts never touch the user's settings.

#include <optional>
#include <string>
#include <string_view>

namespace frontends {

// $XDG_CONFIG_HOME/doralu, or $HOME/.config/doralu when it is unset, empty or not absolute
// (the base-directory rule). Empty when neither gives an absolute directory.
std::string SettingsDirectoryPath(std::string_view xdgConfigHome, std::string_view home);

// The same from the environment (and the password database when HOME is unset), created with
// mode 0700 where it is missing. On failure returns nothing and says why in error.
std::optional<std::string> SettingsDirectory(std::string& error);

// Where the window keeps what it remembers of itself (its size): $XDG_STATE_HOME/doralu, or
// $HOME/.local/state/doralu, by the same rule; never the emulated PC's directory.
std::string StateDirectoryPath(std::string_view xdgStateHome, std::string_view home);
// The same from the environment, created with mode 0700 when create is set; empty on failure.
std::string StateDirectory(bool create);

// A fresh directory under the temporary directory, removed with everything in it at the end,
// also when a signal ends the program once CleanUpOnEndingSignals has armed the handlers.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }  // empty when it could not be made

 private:
  std::string path_;
  bool owner_ = false;  // the one the signal handlers remove
};

// Arms handlers for the signals that end a headless run (SIGTERM, SIGHUP, SIGINT, SIGPIPE and
// the like): they remove the scratch directory and the scratch file of a save under way, then
// raise the signal again, so the program still ends as the signal says.
void CleanUpOnEndingSignals();

}  // namespace frontends
