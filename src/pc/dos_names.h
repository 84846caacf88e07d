#pragma once
// DOS file names over a host directory. A DOS name is 1-8 characters, an optional dot and 0-3
// more, from the DOS character set, and names no other directory: no "\", "/", ":" (beyond a
// leading "C:", the current drive) and no "..". Names compare without regard to case; a host
// file is visible under the upper-case form of its name when that is a DOS name, and a new file
// is created under the upper-case form, so no outside input reaches another host path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The upper-case DOS form of name (a leading "C:" dropped), or nullopt when it is no DOS name
// in the current directory. With wildcards, "*" and "?" are allowed.
std::optional<std::string> NormalizeDosName(std::string_view name, bool wildcards = false);

// Whether a normalized pattern ("*.*", "ZEL.DAT", "Z?L.*") matches a normalized name.
bool DosNameMatches(const std::string& pattern, const std::string& name);

struct HostEntry {
  std::string dosName;
  std::string hostPath;
  bool directory = false;
  uint32_t size = 0;
  uint16_t dosTime = 0, dosDate = 0;
};

// The directory's entries that have DOS names, in a stable order (an upper-case host name
// first when two differ only in case).
std::vector<HostEntry> ListDosEntries(const std::string& directory);

// The host path a DOS name names: the existing entry that matches, or the upper-case name in
// the directory for a new file.
std::string HostPathFor(const std::string& directory, const std::string& dosName,
                        bool* exists = nullptr);

// Whether the host lets us create files in the directory.
bool DirectoryWritable(const std::string& directory);
// The host directory is there (a drive with its disk in).
bool DirectoryPresent(const std::string& directory);

}  // namespace pc
