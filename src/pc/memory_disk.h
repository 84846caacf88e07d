#pragma once
// Files held in memory as the disk in drive C:, for runs that must not touch the host's file
// system (the fuzzers start the game once or twice an input on one). A flat disk of files under
// DOS names, without directories; a file may be read-only, as a host file without write
// permission is, and the whole disk may be taken out of the drive or write-protected. An output
// replaces its file whole when it is finished, as on a host directory; a file open while it is
// deleted or replaced keeps reading the bytes it was opened on.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/disk.h"

namespace pc {

class MemoryDisk final : public Disk {
 public:
  static constexpr uint64_t kTotalBytes = uint64_t{32} << 20;

  MemoryDisk() = default;
  MemoryDisk(const MemoryDisk&) = delete;
  MemoryDisk& operator=(const MemoryDisk&) = delete;
  ~MemoryDisk() override;

  // Puts a file under a DOS name (any case); false when it is no DOS name.
  bool Put(std::string_view name, std::string_view bytes, bool readOnly = false);
  // The bytes of the file under a DOS name, or nullopt.
  std::optional<std::string> Get(std::string_view name) const;
  // The DOS names of the files, in order.
  std::vector<std::string> Names() const;
  // No files; in the drive and writable.
  void Clear();

  bool present = true;   // false: the disk is out of the drive
  bool writable = true;  // false: write-protected, no file can be made or deleted

  bool Present() override { return present; }
  bool Writable() override { return writable; }
  DiskSpace Space() override;
  std::optional<HostEntry> Find(const std::string& dosName) override;
  void StartSearch(const std::string& pattern, bool withDirectories) override;
  std::optional<HostEntry> NextFound() override;
  std::FILE* Open(const HostEntry& entry, const char* mode) override;
  std::FILE* CreateNew(const std::string& dosName) override;
  bool Remove(const HostEntry& entry) override;
  bool OpenOutput(const std::optional<HostEntry>& entry, const std::string& dosName,
                  OutputFile& out) override;
  bool FinishOutput(OutputFile& out) override;
  void AbandonOutput(OutputFile& out) override;

 private:
  struct File {
    std::shared_ptr<std::string> bytes;  // shared with the streams open on it
    bool readOnly = false;
  };
  struct Output {
    std::string name;
    std::shared_ptr<std::string> bytes;
  };
  HostEntry EntryOf(const std::string& name, const File& file) const;

  std::map<std::string, File, std::less<>> files_;
  std::vector<HostEntry> found_;  // the search's matches, handed out from next_
  size_t next_ = 0;
  std::map<std::FILE*, Output> outputs_;  // outputs under way, by their stream
};

}  // namespace pc
