#pragma once
// A fuzzer process's host directory for the files an input is given as (a recording for
// --replay): made once, in memory-backed /dev/shm when the host has it, and emptied before each
// input. The emulated disk itself is in memory (pc/memory_disk.h).

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

class FuzzDir {
 public:
  FuzzDir() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    std::string pattern = (base / "doralu_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      abort();
    }
    path_ = pattern;
  }
  ~FuzzDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  FuzzDir(const FuzzDir&) = delete;
  FuzzDir& operator=(const FuzzDir&) = delete;

  // The directory, empty.
  const std::string& Fresh() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
      std::filesystem::remove_all(entry.path(), ec);
    }
    return path_;
  }

 private:
  std::string path_;
};

// The process's one directory, removed when the process ends.
inline const FuzzDir& ProcessDir() {
  static const FuzzDir dir;
  return dir;
}

}  // namespace fuzz
