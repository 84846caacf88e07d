// The disk in memory: each file's bytes in a shared string, and each open file a stdio stream
// over it (fopencookie), so that DOS and the console read and write it as they do a host file.

#include "pc/memory_disk.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "pc/quoted.h"

namespace pc {

namespace {

// 1 January 1990, 12:00:00: every file's time stamp, so runs repeat themselves.
constexpr uint16_t kDosDate = (10 << 9) | (1 << 5) | 1;
// The hour starts at bit 11, with minutes and seconds left zero below it: 12 << 11 is 6000h. The
// date counts its years from 1980, so 10 stands for 1990.
constexpr uint16_t kDosTime = 12 << 11;

// The state behind one open file: its own position over bytes it shares with the disk's entry. The
// shared ownership lets a stream outlive its entry when that is removed or replaced.
struct Stream {
  std::shared_ptr<std::string> bytes;
  size_t at = 0;
};

ssize_t ReadStream(void* cookie, char* buffer, size_t size) {
  auto& s = *static_cast<Stream*>(cookie);
  // Testing the position first keeps the unsigned subtraction from wrapping after a seek past the
  // end; the 0 given there is end of file. With 10 bytes, position 8 and size 4, n is 2.
  const size_t n = s.at < s.bytes->size() ? std::min(size, s.bytes->size() - s.at) : 0;
  std::memcpy(buffer, s.bytes->data() + s.at, n);
  s.at += n;
  return static_cast<ssize_t>(n);
}

ssize_t WriteStream(void* cookie, const char* buffer, size_t size) {
  auto& s = *static_cast<Stream*>(cookie);
  // A write past the end fills the gap with zero bytes: 3 bytes, position 5 and size 2 grow the
  // string to 7, bytes 3 and 4 being zero.
  if (s.bytes->size() < s.at + size) s.bytes->resize(s.at + size);
  std::memcpy(s.bytes->data() + s.at, buffer, size);
  s.at += size;
  return static_cast<ssize_t>(size);
}

// The offset type differs between C libraries (off64_t, off_t): taken from the pointer's.
template <typename Offset>
int SeekStream(void* cookie, Offset* offset, int whence) {
  auto& s = *static_cast<Stream*>(cookie);
  const auto base = static_cast<Offset>(whence == SEEK_SET   ? 0
                                        : whence == SEEK_CUR ? s.at
                                                             : s.bytes->size());
  const Offset to = base + *offset;
  // Refused before the position changes, so a failed seek leaves the stream where it was. A target
  // beyond the end is accepted.
  if (to < 0) {
    errno = EINVAL;
    return -1;
  }
  s.at = static_cast<size_t>(to);
  *offset = to;
  return 0;
}

// Run by fclose. It frees the position and this stream's share of the bytes, not the file itself.
int CloseStream(void* cookie) {
  delete static_cast<Stream*>(cookie);
  return 0;
}

// A stream over bytes, read from the start; mode as fopen's.
std::FILE* OpenStream(std::shared_ptr<std::string> bytes, const char* mode) {
  auto* stream = new Stream{std::move(bytes), 0};
  cookie_io_functions_t io{};
  io.read = ReadStream;
  io.write = WriteStream;
  io.seek = SeekStream;
  io.close = CloseStream;
  std::FILE* f = ::fopencookie(stream, mode, io);
  // Without a FILE nothing will ever call CloseStream, so the cookie is freed here.
  if (f == nullptr) delete stream;
  return f;
}

// Only an r mode without + leaves the file alone: "rb" gives false, "r+b" and "w" true.
bool Writes(const char* mode) {
  return mode[0] != 'r' || std::strchr(mode, '+') != nullptr;
}

}  // namespace

// Outputs neither finished nor abandoned are closed here, and their bytes go with them.
MemoryDisk::~MemoryDisk() {
  for (auto& [file, output] : outputs_) std::fclose(file);
}

bool MemoryDisk::Put(std::string_view name, std::string_view bytes, bool readOnly) {
  const std::optional<std::string> dosName = NormalizeDosName(name);
  if (!dosName) return false;
  // A fresh string, not new contents in the old one: a stream already open on a replaced file
  // keeps the old bytes.
  files_[*dosName] = File{std::make_shared<std::string>(bytes), readOnly};
  return true;
}

std::optional<std::string> MemoryDisk::Get(std::string_view name) const {
  const std::optional<std::string> dosName = NormalizeDosName(name);
  if (!dosName) return std::nullopt;
  const auto it = files_.find(*dosName);
  if (it == files_.end()) return std::nullopt;
  return *it->second.bytes;
}

std::vector<std::string> MemoryDisk::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, file] : files_) names.push_back(name);
  return names;
}

void MemoryDisk::Clear() {
  files_.clear();
  found_.clear();
  next_ = 0;
  present = writable = true;
}

DiskSpace MemoryDisk::Space() {
  uint64_t used = 0;
  for (const auto& [name, file] : files_) used += file.bytes->size();
  // The min stops the free space from wrapping when the files hold more than the disk's nominal
  // size.
  return {kTotalBytes - std::min(used, kTotalBytes), kTotalBytes};
}

HostEntry MemoryDisk::EntryOf(const std::string& name, const File& file) const {
  HostEntry e;
  e.dosName = name;
  e.hostPath = name;
  e.readOnly = file.readOnly;
  e.size = static_cast<uint32_t>(std::min<size_t>(file.bytes->size(), UINT32_MAX));
  e.dosTime = kDosTime;
  e.dosDate = kDosDate;
  return e;
}

std::optional<HostEntry> MemoryDisk::Find(const std::string& dosName) {
  const auto it = files_.find(dosName);
  if (it == files_.end()) return std::nullopt;
  return EntryOf(it->first, it->second);
}

// Takes the matches as they stand now, so files added or removed later don't change a search under
// way. A new search drops the old one.
void MemoryDisk::StartSearch(const std::string& pattern, bool withDirectories) {
  (void)withDirectories;  // a disk without directories
  found_.clear();
  next_ = 0;
  for (const auto& [name, file] : files_)
    if (DosNameMatches(pattern, name)) found_.push_back(EntryOf(name, file));
}

std::optional<HostEntry> MemoryDisk::NextFound() {
  if (next_ >= found_.size()) return std::nullopt;
  return std::move(found_[next_++]);
}

std::FILE* MemoryDisk::Open(const HostEntry& entry, const char* mode) {
  // Looked up afresh, since the file may have gone or changed after the entry was made.
  const auto it = files_.find(entry.dosName);
  if (it == files_.end()) {
    errno = ENOENT;
    return nullptr;
  }
  if (Writes(mode) && it->second.readOnly) {
    errno = EACCES;
    return nullptr;
  }
  // Empties the shared string in place, so streams already open on this file see it emptied too.
  if (mode[0] == 'w') it->second.bytes->clear();
  return OpenStream(it->second.bytes, mode);
}

std::FILE* MemoryDisk::CreateNew(const std::string& dosName) {
  if (files_.count(dosName)) {
    errno = EEXIST;
    return nullptr;
  }
  if (!writable) {
    errno = EACCES;
    return nullptr;
  }
  File& file = files_[dosName];
  file.bytes = std::make_shared<std::string>();
  return OpenStream(file.bytes, "w+");
}

bool MemoryDisk::Remove(const HostEntry& entry) {
  if (!writable) {
    errno = EACCES;
    return false;
  }
  // Lets a caller tell the two failures apart: EACCES for a protected disk, 0 for a file that
  // wasn't there.
  errno = 0;
  return files_.erase(entry.dosName) > 0;
}

bool MemoryDisk::OpenOutput(const std::optional<HostEntry>& entry, const std::string& dosName,
                            OutputFile& out) {
  out = OutputFile{};
  out.targetPath = dosName;
  if (entry && entry->readOnly) {
    out.readOnly = true;
    out.cause = Quoted(dosName) + " is read-only, so it was kept as it is";
    errno = EACCES;
    return false;
  }
  // The new contents stay outside files_ until FinishOutput, so an old file of that name remains
  // readable meanwhile.
  auto bytes = std::make_shared<std::string>();
  out.file = OpenStream(bytes, "w");
  if (out.file == nullptr) return false;
  out.replacesOld = entry.has_value();
  outputs_[out.file] = Output{dosName, std::move(bytes)};
  return true;
}

bool MemoryDisk::FinishOutput(OutputFile& out) {
  const auto it = outputs_.find(out.file);
  if (out.file == nullptr || it == outputs_.end()) {
    errno = EBADF;
    return false;
  }
  // Closing flushes what stdio still buffers into the string, so it must come before the bytes
  // become the file. If it fails, the old file stays.
  const bool ok = std::fclose(out.file) == 0;
  out.file = nullptr;
  if (ok) files_[it->second.name] = File{std::move(it->second.bytes), false};
  outputs_.erase(it);
  return ok;
}

void MemoryDisk::AbandonOutput(OutputFile& out) {
  if (out.file == nullptr) return;
  std::fclose(out.file);
  outputs_.erase(out.file);
  out.file = nullptr;
}

}  // namespace pc
