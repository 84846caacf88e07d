#include "seen_files.h"

#include <cstddef>
#include <set>

namespace fuzz {

namespace {

// A few thousand setup files of a few hundred bytes: a megabyte or two.
constexpr size_t kMostFiles = 4096;

std::set<std::string>& Files() {
  static std::set<std::string> files;
  return files;
}

}  // namespace

bool Seen(const std::string& file) {
  return Files().count(file) != 0;
}

void Note(const std::string& file) {
  if (Files().size() >= kMostFiles) Files().clear();
  Files().insert(file);
}

}  // namespace fuzz
