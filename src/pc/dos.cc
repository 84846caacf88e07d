// DOS (INT 21h) over the disk in drive C: (pc/disk.h: a host directory, or files in memory), the
// only drive attached, whose one directory is the current one. It keeps the functions the system
// uses: version, disk transfer area, find first and next, create, create new, open, read, write,
// close, delete, free disk space, the current drive and the interrupt vectors. Names are DOS names
// (pc/dos_names.h); subdirectories and paths are refused, so the program cannot reach outside the
// directory.
//
// Critical errors go through whatever vector 24h holds, as DOS raises them: AH the error's
// class (bit 0 a write, bits 1-2 the disk area, bits 3-5 which answers are allowed), AL the
// drive (2 = C:), DI the error code (00h write-protected, 02h drive not ready), BP:SI the device
// header. The handler answers ignore (0), retry (1), terminate (2) or fail (3). The machine's
// configured faults and a disk that refuses writes raise them.

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "pc/devices.h"
#include "pc/dos_names.h"
#include "pc/power_cut.h"

namespace pc {

namespace {

constexpr FarPtr kInt21{kDosSegment, 0x0100};
constexpr FarPtr kDefaultInt24{kDosSegment, 0x0200};
constexpr FarPtr kDiskDeviceHeader{kDosSegment, 0x0300};

constexpr uint16_t kFileNotFound = 0x02, kPathNotFound = 0x03, kTooManyFiles = 0x04,
                   kAccessDenied = 0x05, kBadHandle = 0x06, kInvalidDrive = 0x0F,
                   kNoMoreFiles = 0x12, kFileExists = 0x50, kFailOnInt24 = 0x53;
constexpr uint16_t kFirstHandle = 5, kLastHandle = 19;

// One critical error through vector 24h, as DOS raises it; the handler's answer: 0 ignore,
// 1 retry, 3 fail (terminate ends the program).
uint8_t RaiseCriticalError(Machine& m, uint8_t code, bool write) {
  Regs r;
  // Disk error in the data area; fail, retry and ignore allowed.
  r.ax = static_cast<uint16_t>(((0x38 | (write ? 0x01 : 0x00) | (3 << 1)) << 8) | 0x02);
  r.di = code;
  r.bp = kDiskDeviceHeader.segment;
  r.si = kDiskDeviceHeader.offset;
  m.Interrupt(0x24, r);
  if (r.al() == 0x02) throw PowerOff{2};
  return r.al() <= 0x03 ? r.al() : 0x03;
}

// The error code of a call the handler did not retry: ignore leaves the access undone, so the
// call fails plainly; fail reports "fail on INT 24h" as DOS 3.x and later do.
uint16_t UnretriedError(DiskOp op, uint8_t answer) {
  if (answer == 0x00) return op == DiskOp::Find ? kNoMoreFiles : kAccessDenied;
  return kFailOnInt24;
}

bool IsWrite(DiskOp op) {
  return op == DiskOp::Create || op == DiskOp::Write || op == DiskOp::Delete;
}

// Whether the host directory is there and takes writes, as far as the access needs to know:
// the host's answers, or on a replay the recording's.
struct DirectoryAnswers {
  bool present = true, writable = true;
};

DirectoryAnswers AskDirectory(Machine& m, DiskOp op) {
  auto& clock = m.devices().clock;
  if (clock.replay != nullptr) {
    const InputEvent& e = RecordedAnswer(m, InputKind::Disk);
    return {e.a != 0, e.b != 0};
  }
  Disk& disk = *m.devices().disk;
  DirectoryAnswers answers;
  answers.present = op == DiskOp::Write || disk.Present();
  answers.writable = (op != DiskOp::Create && op != DiskOp::Delete) || disk.Writable();
  clock.Note(InputKind::Disk, answers.present, answers.writable);
  return answers;
}

// The configured faults and a host directory that refuses writes, checked before the access.
uint16_t DiskErrorCode(Machine& m, DiskOp op, bool& failed) {
  auto& faults = m.devices().dos.faults;
  for (;;) {
    const DirectoryAnswers directory = AskDirectory(m, op);
    uint8_t code;
    if (faults.driveNotReady > 0 && op != DiskOp::Write) {
      --faults.driveNotReady;
      code = 0x02;
    } else if (!directory.present) {
      // The host directory has gone (unmounted, removed): the disk is out of the drive. Until
      // it is back nothing can be found in it, and nothing written that would be lost.
      code = 0x02;
    } else if ((op == DiskOp::Create || op == DiskOp::Delete) &&
               (faults.writeProtect > 0 || !directory.writable)) {
      if (faults.writeProtect > 0) --faults.writeProtect;
      code = 0x00;
    } else {
      failed = false;
      return 0;
    }
    uint8_t answer = RaiseCriticalError(m, code, IsWrite(op));
    if (answer == 0x01) continue;
    failed = true;
    return UnretriedError(op, answer);
  }
}

// The host refused a write (a read-only or protected directory): a write-protected disk.
bool RefusedByHost(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

std::string ReadName(Machine& m, uint16_t segment, uint16_t offset) {
  std::string s;
  for (uint16_t i = 0; i < 128; ++i) {
    uint8_t c = m.Peek(segment, static_cast<uint16_t>(offset + i));
    if (c == 0) break;
    s += static_cast<char>(c);
  }
  return s;
}

void Fail(Regs& r, uint16_t code) {
  r.ax = code;
  r.carry = true;
}

// Why a name is no DOS name here: another drive, a path, or a bad name.
uint16_t NameError(const std::string& name) {
  if (name.size() >= 2 && name[1] == ':' && (name[0] | 0x20) != 'c') return kInvalidDrive;
  if (name.find_first_of("\\/") != std::string::npos) return kPathNotFound;
  return kFileNotFound;
}

constexpr uint16_t kDtaBytes = 43;

void FillDta(Machine& m, const HostEntry& e) {
  FarPtr dta = m.devices().dos.dta;
  auto put = [&](uint16_t at, uint8_t v) {
    m.Poke(dta.segment, static_cast<uint16_t>(dta.offset + at), v);
  };
  for (uint16_t i = 0; i < 43; ++i) put(i, 0);
  put(0x00, 3);  // drive C:, as DOS keeps it for find next
  put(0x15, e.directory ? 0x10 : (e.readOnly ? 0x21 : 0x20));
  put(0x16, LowByte(e.dosTime));
  put(0x17, HighByte(e.dosTime));
  put(0x18, LowByte(e.dosDate));
  put(0x19, HighByte(e.dosDate));
  for (int i = 0; i < 4; ++i) put(static_cast<uint16_t>(0x1A + i), (e.size >> (8 * i)) & 0xFF);
  for (size_t i = 0; i < e.dosName.size() && i < 12; ++i)
    put(static_cast<uint16_t>(0x1E + i), static_cast<uint8_t>(e.dosName[i]));
}

void FindNext(Machine& m, Regs& r) {
  std::optional<HostEntry> e = m.devices().disk->NextFound();
  if (!e) return Fail(r, kNoMoreFiles);
  FillDta(m, *e);
  r.ax = 0;
}

void FindFirst(Machine& m, Regs& r) {
  std::string raw = ReadName(m, r.ds, r.dx);
  auto pattern = NormalizeDosName(raw, true);
  if (!pattern) return Fail(r, NameError(raw) == kFileNotFound ? kNoMoreFiles : NameError(raw));
  bool failed = false;
  uint16_t err = DiskErrorCode(m, DiskOp::Find, failed);
  if (failed) return Fail(r, err);
  auto& clock = m.devices().clock;
  const FarPtr dta = m.devices().dos.dta;
  if (clock.replay != nullptr) {
    // What the search found is the recording's, left in the transfer area as DOS left it.
    const InputEvent& e = RecordedAnswer(m, InputKind::Search);
    for (size_t i = 0; i < e.bytes.size() && i < kDtaBytes; ++i)
      m.Poke(dta.segment, static_cast<uint16_t>(dta.offset + i), static_cast<uint8_t>(e.bytes[i]));
    r.ax = static_cast<uint16_t>(e.a);
    r.carry = e.b != 0;
    return;
  }
  m.devices().disk->StartSearch(*pattern, r.cx & 0x10);
  FindNext(m, r);
  if (clock.recorder != nullptr) {
    InputEvent e{InputKind::Search, clock.steps, clock.us, r.ax, r.carry ? 1u : 0u, 0, 0, {}, {}};
    for (uint16_t i = 0; i < kDtaBytes; ++i)
      e.bytes += static_cast<char>(m.Peek(dta.segment, static_cast<uint16_t>(dta.offset + i)));
    clock.recorder->Input(e);
  }
}

uint16_t FreeHandle(Dos& dos) {
  for (uint16_t h = kFirstHandle; h <= kLastHandle; ++h)
    if (!dos.handles.count(h)) return h;
  return 0;
}

enum class OpenKind : uint8_t { Open, Create, CreateNew };

void OpenFile(Machine& m, Regs& r, OpenKind kind) {
  auto& dos = m.devices().dos;
  const bool create = kind != OpenKind::Open;
  std::string raw = ReadName(m, r.ds, r.dx);
  auto name = NormalizeDosName(raw);
  if (!name)
    return Fail(r, create ? (NameError(raw) == kFileNotFound ? kPathNotFound : NameError(raw))
                          : NameError(raw));
  Disk& disk = *m.devices().disk;
  const std::optional<HostEntry> entry = disk.Find(*name);
  if (!create && !entry) return Fail(r, kFileNotFound);
  if (kind == OpenKind::CreateNew && entry) return Fail(r, kFileExists);
  bool failed = false;
  uint16_t err = DiskErrorCode(m, create ? DiskOp::Create : DiskOp::Read, failed);
  if (failed) return Fail(r, err);
  if (entry && entry->directory) {
    if (create) NoteHostFault(m, DirectoryInTheWay(entry->hostPath));
    return Fail(r, kAccessDenied);
  }
  uint16_t handle = FreeHandle(dos);
  if (!handle) return Fail(r, kTooManyFiles);
  const char* mode = create ? "w+b" : ((r.al() & 3) == 0 ? "rb" : "r+b");
  std::FILE* f = nullptr;
  while (!(f = entry ? disk.Open(*entry, mode) : disk.CreateNew(*name))) {
    // Something the program cannot see stands under the name (a link to nothing, a pipe).
    if (errno == EEXIST || errno == ELOOP)
      return Fail(r, kind == OpenKind::CreateNew ? kFileExists : kAccessDenied);
    if (!create || !RefusedByHost(errno)) return Fail(r, kAccessDenied);
    uint8_t answer = RaiseCriticalError(m, 0x00, true);
    if (answer != 0x01) return Fail(r, UnretriedError(DiskOp::Create, answer));
  }
  dos.handles[handle] = DosFile{f};
  r.ax = handle;
}

void FreeSpace(Machine& m, Regs& r) {
  auto& dos = m.devices().dos;
  if (r.dl() != 0 && r.dl() != 3) {
    r.ax = 0xFFFF;
    return;
  }
  auto& clock = m.devices().clock;
  if (clock.replay != nullptr) {
    const InputEvent& e = RecordedAnswer(m, InputKind::FreeSpace);
    r.ax = static_cast<uint16_t>(e.a);
    r.bx = static_cast<uint16_t>(e.b);
    r.cx = static_cast<uint16_t>(e.c);
    r.dx = static_cast<uint16_t>(e.d);
    return;
  }
  const DiskSpace space = m.devices().disk->Space();
  uint64_t freeBytes = space.freeBytes, totalBytes = space.totalBytes;
  if (dos.faults.diskFull > 0) {
    --dos.faults.diskFull;
    freeBytes = 0;
  }
  // The smallest cluster that keeps the cluster counts in 16 bits; beyond 2 GB DOS reports
  // 2 GB, as it did for large disks.
  uint16_t sectorsPerCluster = 1;
  while (sectorsPerCluster < 64 && totalBytes / (512u * sectorsPerCluster) > 0xFFFF)
    sectorsPerCluster = static_cast<uint16_t>(sectorsPerCluster * 2);
  uint64_t cluster = 512u * sectorsPerCluster;
  r.ax = sectorsPerCluster;
  r.bx = static_cast<uint16_t>(std::min<uint64_t>(freeBytes / cluster, 0xFFFF));
  r.cx = 512;
  r.dx = static_cast<uint16_t>(std::min<uint64_t>(totalBytes / cluster, 0xFFFF));
  clock.Note(InputKind::FreeSpace, r.ax, r.bx, r.cx, r.dx);
}

// INT 21h: DOS services.
void Int21(Machine& m, Regs& r) {
  auto& d = m.devices();
  auto& dos = d.dos;
  r.carry = false;
  if ((r.ah() >= 0x3C && r.ah() <= 0x41) || r.ah() == 0x4E || r.ah() == 0x4F || r.ah() == 0x5B) {
    FileOperationPoint(m);
  }
  switch (r.ah()) {
    case 0x19:  // current drive: C:
      r.setAl(2);
      break;
    case 0x1A:  // set the disk transfer area to DS:DX
      dos.dta = FarPtr{r.ds, r.dx};
      break;
    case 0x25:  // set interrupt vector AL to DS:DX
      SetVector(m, r.al(), FarPtr{r.ds, r.dx});
      break;
    case 0x2F:  // get the disk transfer area in ES:BX
      r.es = dos.dta.segment;
      r.bx = dos.dta.offset;
      break;
    case 0x30:  // DOS version: AL major, AH minor
      r.ax = static_cast<uint16_t>((d.config.dosMinor << 8) | d.config.dosMajor);
      r.bx = 0xFF00;
      r.cx = 0;
      break;
    case 0x35: {  // get interrupt vector AL in ES:BX
      FarPtr v = GetVector(m, r.al());
      r.es = v.segment;
      r.bx = v.offset;
      break;
    }
    case 0x36:  // free disk space of drive DL (0 = default)
      FreeSpace(m, r);
      break;
    case 0x3C:  // create or truncate the file DS:DX, attributes CX
      OpenFile(m, r, OpenKind::Create);
      break;
    case 0x3D:  // open the existing file DS:DX, access AL
      OpenFile(m, r, OpenKind::Open);
      break;
    case 0x3E: {  // close handle BX
      auto it = dos.handles.find(r.bx);
      if (it == dos.handles.end()) return Fail(r, kBadHandle);
      bool ok = std::fclose(it->second.file) == 0;
      dos.handles.erase(it);
      if (!ok) return Fail(r, kAccessDenied);
      break;
    }
    case 0x3F:    // read CX bytes from handle BX to DS:DX
    case 0x40: {  // write CX bytes from DS:DX to handle BX
      auto it = dos.handles.find(r.bx);
      if (it == dos.handles.end()) return Fail(r, kBadHandle);
      std::FILE* f = it->second.file;
      std::fseek(f, 0, SEEK_CUR);  // switching between reading and writing
      uint16_t done = 0;
      if (r.ah() == 0x3F) {
        for (int c; done < r.cx && (c = std::fgetc(f)) != EOF; ++done)
          m.Poke(r.ds, static_cast<uint16_t>(r.dx + done), static_cast<uint8_t>(c));
      } else if (dos.faults.diskFull == 0) {  // a full disk takes nothing: DOS reports 0 bytes
        for (; done < r.cx; ++done)
          if (std::fputc(m.Peek(r.ds, static_cast<uint16_t>(r.dx + done)), f) == EOF) break;
      }
      r.ax = done;
      break;
    }
    case 0x41: {  // delete the file DS:DX
      std::string raw = ReadName(m, r.ds, r.dx);
      auto name = NormalizeDosName(raw);
      if (!name) return Fail(r, NameError(raw));
      const std::optional<HostEntry> entry = d.disk->Find(*name);
      if (!entry || entry->directory) return Fail(r, kFileNotFound);
      bool failed = false;
      uint16_t err = DiskErrorCode(m, DiskOp::Delete, failed);
      if (failed) return Fail(r, err);
      while (!d.disk->Remove(*entry)) {
        if (!RefusedByHost(errno)) return Fail(r, kAccessDenied);
        uint8_t answer = RaiseCriticalError(m, 0x00, true);
        if (answer != 0x01) return Fail(r, UnretriedError(DiskOp::Delete, answer));
      }
      break;
    }
    case 0x5B:  // create the new file DS:DX, attributes CX; fails when it exists
      OpenFile(m, r, OpenKind::CreateNew);
      break;
    case 0x4C:  // end the program with return code AL
      throw PowerOff{r.al()};
    case 0x4E:  // find the first file matching DS:DX with attributes CX
      FindFirst(m, r);
      break;
    case 0x4F:  // find the next matching file
      FindNext(m, r);
      break;
    default: Fail(r, 0x01); break;  // invalid function
  }
}

}  // namespace

Dos::~Dos() {
  for (auto& [h, f] : handles)
    if (f.file) std::fclose(f.file);
}

bool RetryRefusedWrite(Machine& m, int error) {
  if (!RefusedByHost(error)) return false;
  return RaiseCriticalError(m, 0x00, true) == 0x01;
}

bool DiskAccess(Machine& m, DiskOp op) {
  if (op == DiskOp::Write) return m.devices().dos.faults.diskFull == 0;
  bool failed = false;
  DiskErrorCode(m, op, failed);
  return !failed;
}

void InstallDos(Machine& m) {
  RegisterService(m, kInt21, [&m](Regs& r) { Int21(m, r); });
  // Without a handler of the program's own, a critical error fails the call, silently.
  RegisterService(m, kDefaultInt24, [](Regs& r) { r.setAl(3); });
  SetVector(m, 0x21, kInt21);
  SetVector(m, 0x24, kDefaultInt24);
}

}  // namespace pc
