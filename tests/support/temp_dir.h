#pragma once
// A fresh host directory for one test, removed with everything in it afterwards, and the
// host-side view of the files in it. DOS names may land on the host in either case, so a file is
// found whatever case it was created in.

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace doralu::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "doralu_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The host path of a file in the directory, as text.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(*this / name, std::ios::binary) << bytes;
  }
  // The host file that holds the DOS name, whatever case it was created in.
  std::optional<std::filesystem::path> Find(std::string_view dosName) const {
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(path_)) {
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
  // The bytes of a regular file; nothing when there is none by that name.
  std::optional<std::string> Read(std::string_view dosName) const {
    const std::optional<std::filesystem::path> file = Find(dosName);
    if (!file || !std::filesystem::is_regular_file(*file)) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t Count() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace doralu::testing
