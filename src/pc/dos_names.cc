// DOS names over a host directory: normalizing, wildcard matching and the case-insensitive
// lookup of host files.

#include "pc/dos_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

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

std::vector<HostEntry> ListDosEntries(const std::string& directory) {
  std::vector<HostEntry> out;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string host = it->path().filename().string();
    auto dos = NormalizeDosName(host);
    if (!dos || host.find(':') != std::string::npos) continue;
    std::error_code ec2;
    // A DOS disk holds files and directories only: a pipe, socket or device under a DOS name
    // (or a link to nothing) is not there for the program, which would wait on a pipe for ever.
    if (!it->is_regular_file(ec2) && !it->is_directory(ec2)) continue;
    HostEntry e;
    e.dosName = *dos;
    e.hostPath = it->path().string();
    e.directory = it->is_directory(ec2);
    if (!e.directory)
      e.size = static_cast<uint32_t>(std::min<uintmax_t>(it->file_size(ec2), UINT32_MAX));
    struct stat st {};
    if (::stat(e.hostPath.c_str(), &st) == 0) {
      std::time_t t = st.st_mtime;
      std::tm tm{};
      localtime_r(&t, &tm);
      e.dosTime = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
      int year = std::clamp(tm.tm_year + 1900 - 1980, 0, 127);
      e.dosDate = static_cast<uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const HostEntry& a, const HostEntry& b) {
    if (a.dosName != b.dosName) return a.dosName < b.dosName;
    return a.hostPath < b.hostPath;  // upper case sorts first
  });
  return out;
}

std::string HostPathFor(const std::string& directory, const std::string& dosName, bool* exists) {
  for (const auto& e : ListDosEntries(directory)) {
    if (e.dosName == dosName) {
      if (exists) *exists = true;
      return e.hostPath;
    }
  }
  if (exists) *exists = false;
  return (fs::path(directory) / dosName).string();
}

bool DirectoryPresent(const std::string& directory) {
  std::error_code ec;
  return fs::is_directory(directory, ec);
}

bool DirectoryWritable(const std::string& directory) {
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace pc
