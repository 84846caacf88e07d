// The console's output files, written beside the file they replace and renamed into its place.

#include "pc/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace pc {

namespace fs = std::filesystem;

namespace {

// A suffix no other writer uses: this process's id, a count of its own and the clock.
std::string UniqueSuffix() {
  static std::atomic<uint64_t> count{0};
  const auto ns =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return std::to_string(::getpid()) + "-" + std::to_string(++count) + "-" +
         std::to_string(ns % 1000000);
}

// Syncs the directory that holds path, so a rename in it outlives a power cut.
bool SyncDirectoryOf(const std::string& path) {
  const std::string dir = fs::path(path).parent_path().string();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync one
  ::close(fd);
  return ok;
}

}  // namespace

bool BeginReplacing(const std::string& hostPath, bool exists, ReplacingFile& out) {
  out = ReplacingFile{};
  out.targetPath = hostPath;
  if (exists) {
    std::error_code ec;
    const fs::path real = fs::canonical(hostPath, ec);  // through any links to the file itself
    if (!ec) out.targetPath = real.string();
    struct stat st {};
    if (::stat(out.targetPath.c_str(), &st) == 0) {
      out.replacesOld = true;
      out.mode = st.st_mode & 07777;
      out.owner = st.st_uid;
      out.group = st.st_gid;
    }
  }
  const fs::path target(out.targetPath);
  for (int attempt = 0; attempt < 100; ++attempt) {
    out.scratchPath =
        (target.parent_path() / ("." + target.filename().string() + "." + UniqueSuffix())).string();
    const int fd =
        ::open(out.scratchPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // taken after all: another name
      return false;
    }
    out.file = ::fdopen(fd, "wb");
    if (out.file != nullptr) return true;
    const int error = errno;
    ::close(fd);
    ::unlink(out.scratchPath.c_str());
    errno = error;
    return false;
  }
  errno = EEXIST;
  return false;
}

bool FinishReplacing(ReplacingFile& f) {
  if (f.file == nullptr) return false;
  bool ok = std::fflush(f.file) == 0;
  const int fd = ::fileno(f.file);
  if (ok && f.replacesOld) {
    // The owner first: changing it may clear the set-id bits the mode then puts back. Only
    // root may give a file away, so elsewhere the new file stays its writer's.
    if (::fchown(fd, f.owner, f.group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), f.group) != 0) {
      // Neither: the new file stays its writer's, in the writer's group.
    }
    ok = ::fchmod(fd, f.mode) == 0;
  }
  ok = ok && (!f.sync || ::fsync(fd) == 0);
  ok = std::fclose(f.file) == 0 && ok;
  f.file = nullptr;
  ok = ok && ::rename(f.scratchPath.c_str(), f.targetPath.c_str()) == 0;
  if (!ok) {
    ::unlink(f.scratchPath.c_str());
    return false;
  }
  // The new file is in place; a directory that cannot be synced leaves it there all the same.
  if (f.sync) SyncDirectoryOf(f.targetPath);
  return true;
}

void AbandonReplacing(ReplacingFile& f) {
  if (f.file != nullptr) std::fclose(f.file);
  f.file = nullptr;
  if (!f.scratchPath.empty()) ::unlink(f.scratchPath.c_str());
}

}  // namespace pc
