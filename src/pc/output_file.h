#pragma once
// Every file the program writes goes through here: the setup file, pictures, recordings, screen
// dumps and the present log, so a failed write never destroys what stood at the name.
//
// A regular file is never written into: the new contents go to a scratch file in the file's own
// directory (links followed, so a link stays a link), which takes the file's place in one
// rename once all of it is written and synced. A failure leaves the old file whole and removes
// only the scratch file. Where the file system has them the scratch file is unnamed
// (O_TMPFILE) and gets its mode and owner (the old file's) before it gets a name, just before
// the rename; elsewhere it is created under its name with O_EXCL | O_NOFOLLOW. The name is
// ".NAME.HOST.BOOT.PID.N": this machine (its host name and boot), this process and a count, so
// that the files of a process that was killed can be swept later without touching those of
// another machine sharing the directory. A file without write permission is refused (EACCES),
// as DOS refused a read-only file. A link to nothing is followed: the file is made at its
// target and the link stays. A hard link to the old file keeps the old contents.
//
// What is not a regular file (a pipe, a device, /dev/stdout, anything reached through /proc)
// is written where it stands for a picture, a recording or a dump, and never removed; for a
// setup file it stands in the way. A log is appended to where it stands, created when missing,
// since it is read while it grows.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pc {

enum class OutputKind : uint8_t {
  Whole,  // a picture, a recording, a dump: a pipe or a device is written in place
  Setup,  // a file the program reads back: only a regular file (or none) may stand there
  Log,    // appended to in place
};

struct OutputFile {
  std::FILE* file = nullptr;  // open for writing
  std::string targetPath;     // the file the output becomes, links followed
  std::string scratchPath;    // the scratch file's name in targetPath's directory
  bool inPlace = false;       // written where it stands: no scratch file, nothing removed
  bool unnamed = false;       // an O_TMPFILE that gets scratchPath only when finished
  bool replacesOld = false;
  mode_t mode = 0;  // the old file's, when there was one
  uid_t owner = 0;
  gid_t group = 0;
  bool sync = true;  // false: neither the file nor its directory is synced
  // Why OpenOutput refused, as a sentence naming the path, and whether the refusal is a name in
  // the way (a pipe, a device, a directory, a link to what cannot be made) or a read-only file.
  std::string cause;
  bool inTheWay = false;
  bool readOnly = false;
};

// Opens the output for path. False with errno and out.cause set when the host refuses.
bool OpenOutput(const std::string& path, OutputKind kind, OutputFile& out);

// Puts what was written in place; false (errno set, nothing replaced) when any step fails.
// Closes the file; a scratch file that did not take the file's place is removed.
bool FinishOutput(OutputFile& f);

// Gives the output up: the old file stays as it was and the scratch file goes.
void AbandonOutput(OutputFile& f);

// The whole of bytes as the file at path, in one go; false with error ("cannot write 'PATH':
// CAUSE") when it could not be written.
bool WriteWholeOutput(const std::string& path, std::string_view bytes, std::string& error);

// The message for a failed output to path: "cannot write 'PATH': " and errno's text.
std::string CannotWrite(const std::string& path, int error);

// The host fault of what stands at path where a file is to be written ("a directory").
std::string NameInTheWay(const std::string& path, const std::string& what);

// Removes the scratch file of a save under way, if it has a name yet. Async-signal-safe: the
// handlers of the signals that end the program call it before they raise the signal again.
void RemoveScratchFileNow();

// Removes this machine's scratch files in directory whose process has gone (killed in the
// middle of a save, or before a power cut): of another boot of this machine, or of no running
// process. Another machine's are left alone, since its process cannot be seen from here.
void SweepStaleScratchFiles(const std::string& directory);

// The name of a scratch file for the file name, as this process makes them (for tests).
std::string ScratchNameFor(std::string_view fileName);

}  // namespace pc
