#pragma once
// A host file rewritten whole, the way the console's sequential output files are kept: the new
// text goes to a scratch file of its own beside the file it replaces, which then takes the
// file's place in one rename, so a power cut or a failed write leaves the old file whole.
//
// The scratch file is created with O_CREAT | O_EXCL | O_NOFOLLOW under a name no other writer
// has (a dot, the file's name and a suffix of this process's own), which is no DOS name: two
// games saving at once each write a whole file of their own and the last rename wins, and a
// link or a file of the user's under any name is never written into. A file reached through a
// symbolic link is replaced in its own directory, so the link stays; the new file keeps the old
// one's mode and, where the host permits, its owner. The file is synced before the rename and
// the directory after it. A hard link to the old file keeps the old text: a rename gives the
// name a new file, which is what keeps the old one whole until the new one is complete.

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace pc {

struct ReplacingFile {
  std::FILE* file = nullptr;  // the scratch file, open for writing
  std::string scratchPath;
  std::string targetPath;  // the file it replaces, links followed
  bool replacesOld = false;
  mode_t mode = 0;  // the old file's, when there was one
  uid_t owner = 0;
  gid_t group = 0;
  bool sync = true;  // false: neither the file nor its directory is synced
};

// Opens the scratch file for the file at hostPath (an existing file, possibly reached through a
// link, or the path of a new one). False with errno set when the host refuses.
bool BeginReplacing(const std::string& hostPath, bool exists, ReplacingFile& out);

// Puts what was written in the file's place; false (and nothing replaced) when any step fails.
// Closes the scratch file and removes it if it did not take the file's place.
bool FinishReplacing(ReplacingFile& f);

// Gives the replacement up: the old file stays as it was and the scratch file goes.
void AbandonReplacing(ReplacingFile& f);

}  // namespace pc
