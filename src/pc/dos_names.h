#pragma once
// DOS file names over a host directory. A DOS name is 1-8 characters, an optional dot and 0-3
// more, from the DOS character set, and names no other directory: no "\", "/", ":" (beyond a
// leading "C:", the current drive) and no "..". Names compare without regard to case; a host
// file is visible under the upper-case form of its name when that is a DOS name, and a new file
// is created under the upper-case form, so no outside input reaches another host path.
//
// Lookups go to the host name directly: the upper-case form first, and only when that is not
// there one pass over the directory for a name that differs in case, so a directory of many
// files costs a lookup no more than one listing, and a found file one stat.

#include <dirent.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace pc {

// The upper-case DOS form of name (a leading "C:" dropped), or nullopt when it is no DOS name
// in the current directory. With wildcards, "*" and "?" are allowed.
std::optional<std::string> NormalizeDosName(std::string_view name, bool wildcards = false);

// Whether a normalized pattern ("*.*", "ZEL.DAT", "Z?L.*") matches a normalized name.
bool DosNameMatches(const std::string& pattern, const std::string& name);

// Whether a normalized name holds "*" or "?".
bool HasWildcards(const std::string& dosName);

struct HostEntry {
  std::string dosName;
  std::string hostPath;
  bool directory = false;
  bool readOnly = false;  // a file without write permission: DOS's read-only attribute
  uint32_t size = 0;
  uint16_t dosTime = 0, dosDate = 0;
};

// The entry a DOS name names, or nullopt when it has none. A DOS disk holds files and
// directories only: a pipe, socket or device under a DOS name (or a link to nothing) is not
// there for the program, which would wait on a pipe for ever. When two host names differ only
// in case, the upper-case one is the entry, then the first in byte order.
std::optional<HostEntry> FindDosEntry(const std::string& directory, const std::string& dosName);

// The host path a new file of that DOS name is created under: the upper-case name.
std::string NewHostPath(const std::string& directory, const std::string& dosName);

// Find first and find next over the directory for a wildcard pattern: the entries that match,
// in the directory's own order, each DOS name once, read one at a time as DOS walks the
// directory.
class DosSearch {
 public:
  DosSearch() = default;
  // Starts a search; directories are found only withDirectories.
  void Start(const std::string& directory, const std::string& pattern, bool withDirectories);
  std::optional<HostEntry> Next();

 private:
  struct CloseDir {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, CloseDir> dir_;
  std::optional<HostEntry> single_;  // a pattern without wildcards names one entry
  std::string directory_, pattern_;
  bool withDirectories_ = false;
  std::unordered_set<std::string> given_;  // DOS names given under a host name of other case
};

// The host fault of a directory standing where a file is to be written.
std::string DirectoryInTheWay(const std::string& hostPath);

// Whether the host lets us create files in the directory.
bool DirectoryWritable(const std::string& directory);
// The host directory is there (a drive with its disk in).
bool DirectoryPresent(const std::string& directory);

}  // namespace pc
