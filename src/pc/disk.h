#pragma once
// The disk in drive C: as the host keeps it. DOS (INT 21h) and the console's files reach their
// files only through a Disk, by DOS name (pc/dos_names.h): a host directory for the front ends
// (HostDirectoryDisk), or files held in memory for runs that must not touch the host's file
// system (pc/memory_disk.h). What the program sees of the two is the same: the entries, their
// bytes, a read-only file, a name that stands in the way, and the free space.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pc/dos_names.h"
#include "pc/output_file.h"

namespace pc {

struct DiskSpace {
  uint64_t freeBytes = 0, totalBytes = 0;
};

class Disk {
 public:
  virtual ~Disk() = default;

  // The disk is in the drive (a host directory that has gone is not).
  virtual bool Present() = 0;
  // New files can be made on it and files deleted.
  virtual bool Writable() = 0;
  virtual DiskSpace Space() = 0;

  // The entry a DOS name names, or nullopt.
  virtual std::optional<HostEntry> Find(const std::string& dosName) = 0;
  // Find first and find next: the entries matching a normalized pattern, one at a time.
  virtual void StartSearch(const std::string& pattern, bool withDirectories) = 0;
  virtual std::optional<HostEntry> NextFound() = 0;

  // The file of an entry Find gave, opened with an fopen mode ("rb", "r+b", "w+b"); nullptr
  // with errno when the host refuses.
  virtual std::FILE* Open(const HostEntry& entry, const char* mode) = 0;
  // A new file under a DOS name that has no entry, for reading and writing, made only where
  // nothing stands: nullptr with errno EEXIST or ELOOP when something the program cannot see
  // stands under the name, or another errno when the host refuses.
  virtual std::FILE* CreateNew(const std::string& dosName) = 0;
  // Deletes an entry's file; false with errno when the host refuses.
  virtual bool Remove(const HostEntry& entry) = 0;

  // A file written whole under a DOS name (entry: what Find gave for it), with the rules of
  // pc/output_file.h: what is written to out.file takes the old file's place at FinishOutput
  // only, and a refusal says why in out (a name in the way, a read-only file).
  virtual bool OpenOutput(const std::optional<HostEntry>& entry, const std::string& dosName,
                          OutputFile& out) = 0;
  virtual bool FinishOutput(OutputFile& out) = 0;
  virtual void AbandonOutput(OutputFile& out) = 0;
};

// The host directory as the disk. Made, it sweeps this machine's stale scratch files there.
std::unique_ptr<Disk> HostDirectoryDisk(const std::string& directory);

}  // namespace pc
