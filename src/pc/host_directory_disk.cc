// The disk as a host directory: DOS names looked up in it (pc/dos_names.h), files opened with
// the host's calls, and outputs replaced whole through a scratch file (pc/output_file.h).

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "pc/disk.h"

namespace pc {

namespace {

class DirectoryDisk final : public Disk {
 public:
  explicit DirectoryDisk(std::string directory) : directory_(std::move(directory)) {
    // The scratch files of earlier runs that were killed in the middle of a save.
    if (!directory_.empty()) SweepStaleScratchFiles(directory_);
  }

  bool Present() override { return DirectoryPresent(directory_); }
  bool Writable() override { return DirectoryWritable(directory_); }

  DiskSpace Space() override {
    struct statvfs st {};
    DiskSpace space;
    if (::statvfs(directory_.c_str(), &st) == 0) {
      space.freeBytes = uint64_t{st.f_bavail} * st.f_frsize;
      space.totalBytes = uint64_t{st.f_blocks} * st.f_frsize;
    }
    return space;
  }

  std::optional<HostEntry> Find(const std::string& dosName) override {
    return FindDosEntry(directory_, dosName);
  }
  void StartSearch(const std::string& pattern, bool withDirectories) override {
    search_.Start(directory_, pattern, withDirectories);
  }
  std::optional<HostEntry> NextFound() override { return search_.Next(); }

  std::FILE* Open(const HostEntry& entry, const char* mode) override {
    return std::fopen(entry.hostPath.c_str(), mode);
  }

  // Created only where nothing stands under the name: a link planted there is neither followed
  // nor replaced.
  std::FILE* CreateNew(const std::string& dosName) override {
    const std::string path = NewHostPath(directory_, dosName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "w+b");
    if (f == nullptr) {
      const int error = errno;
      ::close(fd);
      errno = error;
    }
    return f;
  }

  bool Remove(const HostEntry& entry) override {
    std::error_code ec;
    const bool removed = std::filesystem::remove(entry.hostPath, ec);
    errno = ec.value();
    return removed && !ec;
  }

  // Without an entry the file is made under the upper-case name, where something DOS does not
  // see may stand (a pipe, a link to nothing): the output file says what to do with it.
  bool OpenOutput(const std::optional<HostEntry>& entry, const std::string& dosName,
                  OutputFile& out) override {
    return pc::OpenOutput(entry ? entry->hostPath : NewHostPath(directory_, dosName),
                          OutputKind::Setup, out);
  }
  bool FinishOutput(OutputFile& out) override { return pc::FinishOutput(out); }
  void AbandonOutput(OutputFile& out) override { pc::AbandonOutput(out); }

 private:
  std::string directory_;
  DosSearch search_;  // the search find next goes on with
};

}  // namespace

std::unique_ptr<Disk> HostDirectoryDisk(const std::string& directory) {
  return std::make_unique<DirectoryDisk>(directory);
}

}  // namespace pc
