#pragma once
// Pictures of the live game (F12 in the window): a PNG of the screen in the user's pictures
// folder, under a new name each time.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pc/host.h"

namespace frontends {

// An environment variable's value, or nothing when it is unset.
using Getenv = std::function<std::optional<std::string>(std::string_view name)>;

// The user's pictures folder: XDG_PICTURES_DIR from the environment, else the one
// $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs) names, else ~/Pictures. Empty
// when there is no home to find it in.
std::string PicturesFolder(const Getenv& getenv);

// Writes the screen, blinking things in their visible phase, as a PNG in the folder (made where
// it is missing) under a name no file has yet: doralu-YYYYMMDD-HHMMSS.png, or with -2, -3 ...
// after it. The file's path, or nothing with error saying why.
std::optional<std::string> SaveScreenPicture(const pc::TextScreen& screen,
                                             const std::string& folder, std::string& error);

}  // namespace frontends
