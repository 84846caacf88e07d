// The program's output files: a regular file replaced whole through a scratch file beside it,
// anything else written where it stands or refused, never removed.

#include "pc/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pc/quoted.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;  // the kernel's own limit on links in a row

// --- The scratch files of saves under way, for the signal handlers -------------------------

// A few outputs may be under way at once (a recording and a picture); each slot holds the name
// of one scratch file while it has a name.
constexpr int kSlots = 4;
char gScratchNames[kSlots][PATH_MAX];
volatile std::sig_atomic_t gScratchNamed[kSlots] = {};

int NoteScratchName(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (gScratchNamed[i]) continue;
    std::memcpy(gScratchNames[i], path.c_str(), path.size() + 1);
    gScratchNamed[i] = 1;
    return i;
  }
  return -1;
}

void ForgetScratchName(int& slot) {
  if (slot >= 0) gScratchNamed[slot] = 0;
  slot = -1;
}

// The slot of each open output's scratch name, by its scratch path; kept beside the record so
// that OutputFile stays a plain record.
int SlotOf(const std::string& path) {
  for (int i = 0; i < kSlots; ++i)
    if (gScratchNamed[i] && path == gScratchNames[i]) return i;
  return -1;
}

// --- Scratch names -------------------------------------------------------------------------

// This machine: its host name (letters, digits and dashes, at most 32) and its boot.
const std::string& MachineTag() {
  static const std::string tag = [] {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::string name;
    for (const char* c = host; *c != '\0' && name.size() < 32; ++c) {
      const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                         (*c >= '0' && *c <= '9') || *c == '-';
      name += plain ? *c : '-';
    }
    if (name.empty()) name = "host";
    std::string boot;
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    for (char c; boot.size() < 8 && in.get(c);)
      if (std::isxdigit(static_cast<unsigned char>(c))) boot += c;
    if (boot.size() < 8) boot = "00000000";
    return name + "." + boot;
  }();
  return tag;
}

struct ScratchName {
  std::string host, boot;
  pid_t pid = 0;
};

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 19) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The parts of a scratch file's name, ".NAME.HOST.BOOT.PID.N".
bool ParseScratchName(std::string_view name, ScratchName& out) {
  if (name.size() < 2 || name[0] != '.') return false;
  std::string_view parts[4];
  for (int i = 3; i >= 0; --i) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    parts[i] = name.substr(dot + 1);
    name = name.substr(0, dot);
  }
  // name is now ".NAME": something must be left of the file's own name.
  if (name.size() < 2) return false;
  if (!AllDigits(parts[2]) || !AllDigits(parts[3]) || parts[1].size() != 8) return false;
  out.host = parts[0];
  out.boot = parts[1];
  out.pid = static_cast<pid_t>(std::stoll(std::string(parts[2])));
  return true;
}

// --- Where a path leads --------------------------------------------------------------------

// Whether a link lies in /proc, whose links (/proc/self/fd/1 behind /dev/stdout) name open
// files rather than paths.
bool LinkInProc(const std::string& link) {
#if defined(__linux__)
  constexpr long kProcSuperMagic = 0x9fa0;  // the file system type of /proc
  const std::string dir = fs::path(link).parent_path().string();
  struct statfs s {};
  return ::statfs(dir.empty() ? "." : dir.c_str(), &s) == 0 &&
         static_cast<long>(s.f_type) == kProcSuperMagic;
#else
  (void)link;
  return false;
#endif
}

struct Resolved {
  std::string path;  // the last name of the chain of links
  bool exists = false;
  struct stat st {};
  bool throughLink = false;
  bool throughProc = false;
};

// Follows the links from path, one at a time, to what stands at the end (or nothing).
bool Resolve(const std::string& path, Resolved& r) {
  std::string p = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    if (::lstat(p.c_str(), &r.st) != 0) {
      if (errno != ENOENT) return false;
      r.path = p;
      return true;
    }
    r.path = p;
    r.exists = true;
    if (!S_ISLNK(r.st.st_mode)) return true;
    r.throughLink = true;
    if (LinkInProc(p)) {
      r.throughProc = true;
      return ::stat(p.c_str(), &r.st) == 0;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    const fs::path next(std::string(target, static_cast<size_t>(n)));
    p = next.is_absolute() ? next.string() : (fs::path(p).parent_path() / next).string();
    r.exists = false;
  }
  errno = ELOOP;
  return false;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

// Syncs the directory that holds path, so a rename in it outlives a power cut.
void SyncDirectoryOf(const std::string& path) {
  const std::string dir = fs::path(path).parent_path().string();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the new file is in place; a directory that cannot be synced keeps it all the same
  ::close(fd);
}

bool Attach(OutputFile& out, int fd) {
  out.file = ::fdopen(fd, "wb");
  if (out.file != nullptr) return true;
  const int error = errno;
  ::close(fd);
  errno = error;
  return false;
}

// The scratch file beside the target: unnamed where the file system can, named otherwise.
int OpenScratch(OutputFile& out) {
  const fs::path target(out.targetPath);
  const std::string dir = target.parent_path().empty() ? "." : target.parent_path().string();
#if defined(O_TMPFILE)
  // The name is given through /proc/self/fd at the end: without /proc (a bare chroot) the file
  // is named from the start.
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  const int fd = canName ? ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
  if (!canName) errno = EOPNOTSUPP;
  if (fd >= 0) {
    out.unnamed = true;
    out.scratchPath = (fs::path(dir) / ScratchNameFor(target.filename().string())).string();
    return fd;
  }
  // Only a file system without unnamed files goes on to a named one.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    out.scratchPath = (fs::path(dir) / ScratchNameFor(target.filename().string())).string();
    const int named =
        ::open(out.scratchPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (named >= 0) {
      NoteScratchName(out.scratchPath);
      return named;
    }
    if (errno != EEXIST) return -1;  // EEXIST: taken after all, another name
  }
  errno = EEXIST;
  return -1;
}

bool Refuse(OutputFile& out, int error, std::string cause) {
  out.cause = std::move(cause);
  errno = error;
  return false;
}

}  // namespace

std::string NameInTheWay(const std::string& path, const std::string& what) {
  return Quoted(path) + " is " + what +
         ", so no file can be written in its place: rename or remove it";
}

std::string CannotWrite(const std::string& path, int error) {
  return "cannot write " + Quoted(path) + ": " + std::strerror(error);
}

std::string ScratchNameFor(std::string_view fileName) {
  static std::atomic<uint64_t> count{0};
  return "." + std::string(fileName) + "." + MachineTag() + "." + std::to_string(::getpid()) + "." +
         std::to_string(++count);
}

bool OpenOutput(const std::string& path, OutputKind kind, OutputFile& out) {
  out = OutputFile{};
  out.targetPath = path;
  if (kind == OutputKind::Log) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
    out.inPlace = true;
    if (fd < 0 || !Attach(out, fd)) return Refuse(out, errno, CannotWrite(path, errno));
    return true;
  }
  Resolved r;
  if (!Resolve(path, r)) return Refuse(out, errno, CannotWrite(path, errno));
  out.targetPath = r.path;
  if (r.exists && (!S_ISREG(r.st.st_mode) || r.throughProc)) {
    if (kind == OutputKind::Setup || S_ISDIR(r.st.st_mode)) {
      out.inTheWay = true;
      return Refuse(
          out, S_ISDIR(r.st.st_mode) ? EISDIR : EEXIST,
          NameInTheWay(path, r.throughProc ? "a link to an open file" : KindOf(r.st.st_mode)));
    }
    // A pipe, a device or a file behind /proc: written where it stands, after what it holds.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (S_ISREG(r.st.st_mode) ? O_APPEND : 0);
    const int fd = ::open(r.path.c_str(), flags);
    out.inPlace = true;
    if (fd < 0 || !Attach(out, fd)) return Refuse(out, errno, CannotWrite(path, errno));
    return true;
  }
  if (r.exists) {
    if ((r.st.st_mode & 0222) == 0 ||
        ::faccessat(AT_FDCWD, r.path.c_str(), W_OK, AT_EACCESS) != 0) {
      out.readOnly = true;
      return Refuse(out, EACCES, Quoted(path) + " is read-only, so it was kept as it is");
    }
    out.replacesOld = true;
    out.mode = r.st.st_mode & 07777;
    out.owner = r.st.st_uid;
    out.group = r.st.st_gid;
  }
  const int fd = OpenScratch(out);
  if (fd < 0 || !Attach(out, fd)) {
    const int error = errno;
    if (!out.unnamed) {
      int slot = SlotOf(out.scratchPath);
      if (fd >= 0) ::unlink(out.scratchPath.c_str());
      ForgetScratchName(slot);
    }
    if (r.throughLink && !r.exists && kind == OutputKind::Setup) {
      out.inTheWay = true;
      return Refuse(out, error,
                    NameInTheWay(path, "a link to " + Quoted(r.path) + ", which cannot be made (" +
                                           std::strerror(error) + ")"));
    }
    return Refuse(out, error, CannotWrite(path, error));
  }
  return true;
}

bool FinishOutput(OutputFile& f) {
  if (f.file == nullptr) {
    errno = EBADF;
    return false;
  }
  bool ok = std::fflush(f.file) == 0;
  int error = ok ? 0 : errno;
  const int fd = ::fileno(f.file);
  if (f.inPlace) {
    if (std::fclose(f.file) != 0 && ok) ok = false, error = errno;
    f.file = nullptr;
    errno = error;
    return ok;
  }
  if (ok && f.replacesOld) {
    // The owner first: changing it may clear the set-id bits the mode then puts back. Only
    // root may give a file away, so elsewhere the new file stays its writer's.
    if (::fchown(fd, f.owner, f.group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), f.group) != 0) {
      // Neither: the new file stays its writer's, in the writer's group.
    }
    ok = ::fchmod(fd, f.mode) == 0;
    if (!ok) error = errno;
  }
  if (ok && f.sync && ::fsync(fd) != 0) ok = false, error = errno;
  int slot = SlotOf(f.scratchPath);
#if defined(O_TMPFILE)
  if (ok && f.unnamed) {
    // The name comes last, with the contents, mode and owner already the new file's.
    slot = NoteScratchName(f.scratchPath);
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, f.scratchPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      f.unnamed = false;
    } else {
      ok = false, error = errno;
    }
  }
#endif
  if (std::fclose(f.file) != 0 && ok) ok = false, error = errno;
  f.file = nullptr;
  if (ok && ::rename(f.scratchPath.c_str(), f.targetPath.c_str()) != 0) ok = false, error = errno;
  if (!ok && !f.unnamed) ::unlink(f.scratchPath.c_str());
  ForgetScratchName(slot);
  if (!ok) {
    errno = error;
    return false;
  }
  if (f.sync) SyncDirectoryOf(f.targetPath);
  return true;
}

void AbandonOutput(OutputFile& f) {
  if (f.file != nullptr) std::fclose(f.file);
  f.file = nullptr;
  if (f.inPlace || f.unnamed || f.scratchPath.empty()) return;
  int slot = SlotOf(f.scratchPath);
  ::unlink(f.scratchPath.c_str());
  ForgetScratchName(slot);
}

bool WriteWholeOutput(const std::string& path, std::string_view bytes, std::string& error) {
  OutputFile out;
  if (!OpenOutput(path, OutputKind::Whole, out)) {
    error = out.cause;
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) {
    const int failure = errno;
    AbandonOutput(out);
    error = CannotWrite(path, failure);
    return false;
  }
  if (!FinishOutput(out)) {
    error = CannotWrite(path, errno);
    return false;
  }
  return true;
}

void RemoveScratchFileNow() {
  const int saved = errno;
  for (int i = 0; i < kSlots; ++i)
    if (gScratchNamed[i]) ::unlink(gScratchNames[i]);
  errno = saved;
}

void SweepStaleScratchFiles(const std::string& directory) {
  DIR* d = ::opendir(directory.c_str());
  if (d == nullptr) return;
  const std::string& tag = MachineTag();
  while (const dirent* de = ::readdir(d)) {
    ScratchName name;
    if (de->d_name[0] != '.' || !ParseScratchName(de->d_name, name)) continue;
    if (name.host + "." + name.boot != tag) {
      // Another boot of this machine has no process left; another machine's may be saving.
      if (name.host != tag.substr(0, tag.rfind('.'))) continue;
    } else if (name.pid == ::getpid() || ::kill(name.pid, 0) == 0 || errno != ESRCH) {
      continue;  // its process is there (or cannot be asked): a save under way
    }
    const std::string path = (fs::path(directory) / de->d_name).string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(d);
}

}  // namespace pc
