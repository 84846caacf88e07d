#pragma once
// A host directory that refuses writes, as a write-protected disk does: immutable when the tests
// run as root (root writes into a read-only directory), read-only otherwise.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace doralu::testing {

// Switches the protection on or off; false when this host cannot protect the directory.
inline bool ProtectDirectory(const std::filesystem::path& dir, bool on) {
  namespace fs = std::filesystem;
  if (geteuid() != 0) {
    fs::permissions(dir, on ? fs::perms(0555) : fs::perms(0755));
  } else {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
  }
  if (!on) return true;
  std::ofstream probe(dir / "probe");
  return !probe.is_open();
}

}  // namespace doralu::testing
