// DOS names over a host directory: normalizing, wildcard matching, the direct lookup of a host
// file with its case-insensitive fallback, and the walk of find first and next.

#include "pc/dos_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "pc/output_file.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

bool DosChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// "NAME.EXT" as an 11-character blank-padded field, "*" spread to "?".
std::string Fields(const std::string& name) {
  std::string out(11, ' ');
  auto dot = name.find('.');
  std::string base = name.substr(0, dot),
              ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto fill = [&out](const std::string& part, size_t at, size_t width) {
    for (size_t i = 0; i < width; ++i) {
      if (i < part.size() && part[i] == '*') {
        for (size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = i < part.size() ? part[i] : ' ';
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

}  // namespace

std::optional<std::string> NormalizeDosName(std::string_view name, bool wildcards) {
  if (name.size() >= 2 && name[1] == ':') {
    if (Upper(name[0]) != 'C') return std::nullopt;  // only the current drive is attached
    name.remove_prefix(2);
  }
  std::string out;
  size_t base = 0, ext = 0;
  bool dot = false;
  for (char raw : name) {
    char c = Upper(raw);
    if (c == '.') {
      if (dot || base == 0) return std::nullopt;
      dot = true;
      out += c;
      continue;
    }
    bool wild = wildcards && (c == '*' || c == '?');
    if (!wild && !DosChar(c)) return std::nullopt;
    if (dot ? ++ext > 3 : ++base > 8) return std::nullopt;
    out += c;
  }
  if (base == 0) return std::nullopt;
  if (out.back() == '.') out.pop_back();  // "ZEL." names ZEL, as in DOS
  return out;
}

bool DosNameMatches(const std::string& pattern, const std::string& name) {
  std::string p = Fields(pattern), n = Fields(name);
  for (size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

bool HasWildcards(const std::string& dosName) {
  return dosName.find_first_of("*?") != std::string::npos;
}

namespace {

// The entry at a host path under a DOS name, when it is a file or a directory (links
// followed).
std::optional<HostEntry> EntryAt(const std::string& hostPath, const std::string& dosName) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return std::nullopt;
  HostEntry e;
  e.dosName = dosName;
  e.hostPath = hostPath;
  e.directory = S_ISDIR(st.st_mode);
  e.readOnly = !e.directory && ((st.st_mode & 0222) == 0 || ::access(hostPath.c_str(), W_OK) != 0);
  if (!e.directory) e.size = static_cast<uint32_t>(std::min<uintmax_t>(st.st_size, UINT32_MAX));
  std::time_t t = st.st_mtime;
  std::tm tm{};
  localtime_r(&t, &tm);
  e.dosTime = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  int year = std::clamp(tm.tm_year + 1900 - 1980, 0, 127);
  e.dosDate = static_cast<uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  return e;
}

// The DOS name a host name is visible under, if any.
std::optional<std::string> DosNameOf(std::string_view host) {
  if (host.find(':') != std::string_view::npos) return std::nullopt;
  return NormalizeDosName(host);
}

std::string Join(const std::string& directory, std::string_view name) {
  return (fs::path(directory) / name).string();
}

}  // namespace

std::optional<HostEntry> FindDosEntry(const std::string& directory, const std::string& dosName) {
  if (auto exact = EntryAt(Join(directory, dosName), dosName)) return exact;
  // One pass for a host name of another case; of several, the first in byte order.
  std::optional<HostEntry> found;
  std::string foundHost;
  DIR* d = ::opendir(directory.c_str());
  if (d == nullptr) return std::nullopt;
  while (const dirent* de = ::readdir(d)) {
    const std::string_view host = de->d_name;
    // Only a name of the same length (or one more, for a trailing dot) can match.
    if (host.size() != dosName.size() && host.size() != dosName.size() + 1) continue;
    if (host == dosName || (found && host >= foundHost)) continue;
    if (DosNameOf(host) != dosName) continue;
    if (auto e = EntryAt(Join(directory, host), dosName)) {
      found = std::move(e);
      foundHost = host;
    }
  }
  ::closedir(d);
  return found;
}

std::string NewHostPath(const std::string& directory, const std::string& dosName) {
  return Join(directory, dosName);
}

void DosSearch::Start(const std::string& directory, const std::string& pattern,
                      bool withDirectories) {
  dir_.reset();
  single_.reset();
  given_.clear();
  directory_ = directory;
  pattern_ = pattern;
  withDirectories_ = withDirectories;
  if (!HasWildcards(pattern)) {
    single_ = FindDosEntry(directory, pattern);
    if (single_ && single_->directory && !withDirectories) single_.reset();
    return;
  }
  dir_.reset(::opendir(directory.c_str()));
}

std::optional<HostEntry> DosSearch::Next() {
  if (single_) {
    std::optional<HostEntry> e = std::move(single_);
    single_.reset();
    return e;
  }
  if (!dir_) return std::nullopt;
  while (const dirent* de = ::readdir(dir_.get())) {
    const std::string_view host = de->d_name;
    const std::optional<std::string> dos = DosNameOf(host);
    if (!dos || !DosNameMatches(pattern_, *dos)) continue;
    std::optional<HostEntry> e = EntryAt(Join(directory_, host), *dos);
    if (!e || (e->directory && !withDirectories_)) continue;
    if (host != *dos) {
      // A name of another case: the upper-case one stands for it when it is there, and of
      // several others the first one met.
      if (given_.count(*dos) || EntryAt(Join(directory_, *dos), *dos)) continue;
      given_.insert(*dos);
    }
    return e;
  }
  dir_.reset();
  return std::nullopt;
}

std::string DirectoryInTheWay(const std::string& hostPath) {
  return NameInTheWay(hostPath, "a directory");
}

bool DirectoryPresent(const std::string& directory) {
  std::error_code ec;
  return fs::is_directory(directory, ec);
}

bool DirectoryWritable(const std::string& directory) {
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace pc
