#pragma once
// A game on an emulated PC whose current directory is a fresh host directory of its own, with
// the host-side view of the files in it.

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "cabinet/game_rig.h"
#include "setup_file/setup_file.h"

namespace doralu::testing {

namespace fs = std::filesystem;

// A fresh directory for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "setup_file_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

  // The host file that holds the DOS name, whatever case it was created in.
  std::optional<fs::path> Find(std::string_view dosName) const {
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
      const std::string name = entry.path().filename().string();
      if (std::equal(name.begin(), name.end(), dosName.begin(), dosName.end(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) ==
                   std::toupper(static_cast<unsigned char>(b));
          })) {
        return entry.path();
      }
    }
    return std::nullopt;
  }
  std::optional<std::string> Read(std::string_view dosName) const {
    const std::optional<fs::path> file = Find(dosName);
    if (!file || !fs::is_regular_file(*file)) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(std::string_view dosName, const std::string& bytes) const {
    std::ofstream(path_ / std::string(dosName), std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
};

struct SetupFileRig {
  explicit SetupFileRig(pc::Adapter adapter, pc::DiskFaults faults = {})
      : rig(Config(adapter, dir, faults)), game(rig.game) {
    BuildSetupFileNotice(game);
  }
  static pc::MachineConfig Config(pc::Adapter adapter, const TempDir& dir, pc::DiskFaults faults) {
    pc::MachineConfig config = ConfigFor(adapter, dir.path().string());
    config.faults = faults;
    return config;
  }
  TempDir dir;
  GameRig rig;
  Game& game;
};

}  // namespace doralu::testing
