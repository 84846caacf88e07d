// The disk in memory against the host directory: the same DOS calls and console files give the
// program the same answers on both, and an output replaces its file whole, as on the host.

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/memory_disk.h"
#include "pc_test_support.h"
#include "support/temp_dir.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;

// One DOS call: function AX with DS:DX at name, CX, BX a handle of an earlier step (its
// index) or none; for reads and writes, the bytes written or the count to read.
struct Step {
  uint16_t ax = 0;
  std::string name;
  uint16_t cx = 0;
  // An index into the results so far, not a handle: the step it names must come earlier in the
  // same list.
  int handleOf = -1;
  std::string bytes;
};
// AL goes along in ax, so 3D00h opens for reading and 3D02h for reading and writing. CX holds the
// attributes of a create or a find: 27h is read-only, hidden, system and archive (1 + 2 + 4 +
// 20h).
Step Named(uint16_t ax, std::string name, uint16_t cx = 0) {
  return {ax, std::move(name), cx, -1, {}};
}
// Close (3Eh) or read CX bytes (3Fh) on the handle step handleOf opened; -1: none open.
Step OnHandle(uint16_t ax, int handleOf, uint16_t cx = 0) {
  return {ax, {}, cx, handleOf, {}};
}
// CX stays 0 here because RunSteps takes the count from the length of bytes.
Step Write(int handleOf, std::string bytes) {
  return {0x4000, {}, 0, handleOf, std::move(bytes)};
}
// It takes no name: the search goes on from what the last find first left in the transfer area, so
// no step in between may move that area.
Step FindNext() {
  return {0x4F00, {}, 0, -1, {}};
}

// What the program sees of a step: AX, the carry, the bytes read and the transfer area's
// attribute, size and name after a find.
struct Seen {
  uint16_t ax = 0;
  bool carry = false;
  std::string read;
  std::string found;
  // AX is compared on success too, so both disks must hand out the same handle numbers as well as
  // the same error codes.
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "ax " << s.ax << (s.carry ? " carry" : "") << " read '" << s.read << "' found '"
            << s.found << "'";
}

// The files both disks start with: name, bytes, read-only.
struct StartFile {
  std::string name, bytes;
  bool readOnly = false;
};

// Plays the steps on a machine of its own and gives one Seen a step, failed or not, so that a
// step's index is also the index of its result.
std::vector<Seen> RunSteps(MachineConfig config, const std::vector<Step>& steps) {
  Machine m(config);
  // The transfer area needs 43 bytes: the name starts at 1Eh (30) and takes up to 13 with its
  // closing zero. Bytes written and counts read must fit the 256 of buffer.
  const FarPtr name = m.AllocateData(80), dta = m.AllocateData(43), buffer = m.AllocateData(256);
  Regs setDta;
  setDta.ax = 0x1A00;
  setDta.ds = dta.segment;
  setDta.dx = dta.offset;
  // This has to come before the first step, since the finds are read back from dta below.
  m.Interrupt(0x21, setDta);
  std::vector<Seen> seen;
  for (const Step& step : steps) {
    Regs r;
    const uint8_t function = static_cast<uint8_t>(step.ax >> 8);
    if (function == 0x3E || function == 0x3F || function == 0x40) {
      r.ax = step.ax;
      // The handle is the AX that the earlier step returned. With no such step BX is 0, which the
      // cases use as a handle that is not open.
      r.bx = step.handleOf >= 0 ? seen[static_cast<size_t>(step.handleOf)].ax : 0;
      r.ds = buffer.segment;
      r.dx = buffer.offset;
      // A write sends exactly its own bytes, 13 for "Version 1.3\r\n"; a read asks for the step's
      // count.
      r.cx = function == 0x40 ? static_cast<uint16_t>(step.bytes.size()) : step.cx;
      for (size_t i = 0; i < step.bytes.size(); ++i)
        m.Poke(buffer.segment, static_cast<uint16_t>(buffer.offset + i),
               static_cast<uint8_t>(step.bytes[i]));
      m.Interrupt(0x21, r);
    } else if (function == 0x4F) {
      r = Call(m, 0x21, step.ax);
    } else {
      r = CallWithName(m, step.ax, step.name, name, step.cx);
    }
    Seen s{r.ax, r.carry, {}, {}};
    if (function == 0x3F && !r.carry) {
      // AX is the number of bytes really read, which may be less than CX: 64 asked of a 13-byte
      // file gives 13, and the next read gives 0 without a carry.
      for (uint16_t i = 0; i < r.ax; ++i)
        s.read +=
            static_cast<char>(m.Peek(buffer.segment, static_cast<uint16_t>(buffer.offset + i)));
    }
    // A failed find is left out, as the transfer area may still hold the entry of an earlier one.
    // The size is the low word only, enough for the few bytes of these files.
    if ((function == 0x4E || function == 0x4F) && !r.carry) {
      s.found =
          std::to_string(m.Peek(dta.segment, static_cast<uint16_t>(dta.offset + 0x15))) + " " +
          std::to_string(m.PeekWord(dta.segment, static_cast<uint16_t>(dta.offset + 0x1A))) + " ";
      for (uint16_t i = 0x1E; i < 0x1E + 13; ++i) {
        const uint8_t c = m.Peek(dta.segment, static_cast<uint16_t>(dta.offset + i));
        // The name ends at its zero byte; what lies after it is no part of the answer.
        if (c == 0) break;
        s.found += static_cast<char>(c);
      }
    }
    seen.push_back(s);
  }
  return seen;
}

struct Case {
  const char* what;
  std::vector<StartFile> files;
  std::vector<Step> steps;
};

TEST(MemoryDisk, DosCallsSeeWhatTheyWouldSeeOnAHostDirectory) {
  // The handle numbers count steps from 0 within their own case. In the first, step 3 opens the
  // file again, steps 4 and 5 read through it and step 6 closes it; the second read meets the end
  // of the file.
  const std::vector<Case> cases = {
      {"create, write, close, then read it back",
       {},
       {Named(0x3C00, "zel.dat", 0x20), Write(0, "Version 1.3\r\n"), OnHandle(0x3E00, 0),
        Named(0x3D00, "ZEL.DAT"), OnHandle(0x3F00, 3, 64), OnHandle(0x3F00, 3, 64),
        OnHandle(0x3E00, 3)}},
      // One file a pattern: the host lists a directory in its own order.
      {"find first and next, a read-only file, a pattern and nothing",
       {{"A.TXT", "1"}, {"ZEL.DAT", "333", true}},
       {Named(0x4E00, "*.TXT", 0x27), FindNext(), FindNext(), Named(0x4E00, "zel.dat", 0x27),
        Named(0x4E00, "Z?L.*", 0x27), Named(0x4E00, "NONE.DAT", 0x27),
        Named(0x4E00, "sub\\x.dat", 0x27)}},
      {"create new where a file stands, then where none does, and delete",
       {{"LIKE-WOW.MAN", "the user's"}},
       {Named(0x5B00, "LIKE-WOW.MAN", 0x20), Named(0x5B00, "LIKE-WOW.M01", 0x20),
        OnHandle(0x3E00, 1), Named(0x4100, "LIKE-WOW.M01"), Named(0x4100, "LIKE-WOW.M01"),
        Named(0x4E00, "LIKE-WOW.*", 0x27)}},
      {"create truncates, open for writing writes over the start",
       {{"OLD.DAT", "old contents"}},
       {Named(0x3D02, "OLD.DAT"), Write(0, "NEW"), OnHandle(0x3E00, 0), Named(0x3D00, "OLD.DAT"),
        OnHandle(0x3F00, 3, 64), OnHandle(0x3E00, 3), Named(0x3C00, "OLD.DAT"), OnHandle(0x3E00, 6),
        Named(0x4E00, "OLD.DAT", 0x27)}},
      {"names that are no DOS names here, and handles that are not open",
       {},
       {Named(0x3D00, "MISSING.DAT"), Named(0x3C00, "A:X.DAT"), Named(0x3C00, "..\\X.DAT"),
        Named(0x3C00, "TOOLONGNAME.DAT"), OnHandle(0x3E00, -1), OnHandle(0x3F00, -1, 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both stores are new for each case and get the same files, since the steps create, change and
    // delete them.
    doralu::testing::TempDir dir;
    MemoryDisk disk;
    for (const StartFile& f : c.files) {
      const std::string path = (dir.path() / f.name).string();
      std::ofstream(path, std::ios::binary) << f.bytes;
      if (f.readOnly) fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
      ASSERT_TRUE(disk.Put(f.name, f.bytes, f.readOnly));
    }
    MachineConfig onHost;
    onHost.directory = dir.path().string();
    MachineConfig inMemory;
    inMemory.disk = &disk;
    const std::vector<Seen> host = RunSteps(onHost, c.steps), memory = RunSteps(inMemory, c.steps);
    // The loop below indexes both lists by the same i, so unequal lengths must stop the test here.
    ASSERT_EQ(host.size(), memory.size());
    for (size_t i = 0; i < host.size(); ++i) EXPECT_EQ(memory[i], host[i]) << "step " << i;
  }
}

TEST(MemoryDisk, FreeSpaceIsWhatTheFilesLeave) {
  MemoryDisk disk;
  ASSERT_TRUE(disk.Put("BIG.DAT", std::string(100000, 'x')));
  EXPECT_EQ(disk.Space().totalBytes, MemoryDisk::kTotalBytes);
  EXPECT_EQ(disk.Space().freeBytes, MemoryDisk::kTotalBytes - 100000);
  MachineConfig config;
  config.disk = &disk;
  Machine m(config);
  const Regs r = Call(m, 0x21, 0x3600);
  // Function 36h gives sectors per cluster in AX, free clusters in BX and bytes per sector in CX.
  // Their product is widened to 64 bits before it can overflow, and it counts whole sectors:
  // 100000 is no multiple of 512 (195 * 512 = 99840), so the expected value is rounded down.
  EXPECT_EQ(uint64_t{r.ax} * r.bx * r.cx, (MemoryDisk::kTotalBytes - 100000) / 512 * 512);
}

TEST(MemoryDisk, AnOutputReplacesItsFileWholeAtCloseOnly) {
  MemoryDisk disk;
  ASSERT_TRUE(disk.Put("zel.dat", "old\r\n"));
  MachineConfig config;
  config.disk = &disk;
  {
    // The machine ends with this block while one output is still open; the disk is declared
    // outside so that it can be looked at afterwards.
    Machine m(config);
    Console& console = m.console();
    // Opened before the file is replaced and read only after it, to show that the reader still
    // gets the old line.
    const int reading = console.OpenForInput("ZEL.DAT");
    ASSERT_GT(reading, 0);
    const int out = console.OpenForOutput("Zel.Dat");
    ASSERT_GT(out, 0);
    ASSERT_TRUE(console.WriteLine(out, "new"));
    EXPECT_EQ(disk.Get("ZEL.DAT"), "old\r\n") << "not before the close";
    ASSERT_TRUE(console.Close(out));
    EXPECT_EQ(disk.Get("ZEL.DAT"), "new\r\n");
    EXPECT_EQ(console.ReadLine(reading), "old") << "a file open for reading keeps its bytes";
    const int abandoned = console.OpenForOutput("ZEL.DAT");
    ASSERT_TRUE(console.WriteLine(abandoned, "never closed"));
  }
  EXPECT_EQ(disk.Get("ZEL.DAT"), "new\r\n") << "a file never closed was never kept";
  // Put as zel.dat and opened as ZEL.DAT and Zel.Dat, it is one file listed in upper case, and
  // neither output left a second entry.
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"ZEL.DAT"});
}

TEST(MemoryDisk, AReadOnlyFileIsKeptAndTheCauseTold) {
  MemoryDisk disk;
  ASSERT_TRUE(disk.Put("ZEL.DAT", "kept\r\n", true));
  MachineConfig config;
  config.disk = &disk;
  Machine m(config);
  // The refusal comes at the open, as 0 instead of a handle, not at the close.
  EXPECT_EQ(m.console().OpenForOutput("ZEL.DAT"), 0);
  EXPECT_EQ(disk.Get("ZEL.DAT"), "kept\r\n");
  ASSERT_EQ(m.hostFaults().size(), 1u);
  EXPECT_NE(m.hostFaults()[0].find("is read-only"), std::string::npos) << m.hostFaults()[0];
}

TEST(MemoryDisk, ADiskOutOfTheDriveOrProtectedRaisesItsCriticalError) {
  MemoryDisk disk;
  MachineConfig config;
  config.disk = &disk;
  Machine m(config);
  const FarPtr name = m.AllocateData(80);
  // The machine holds a pointer to this disk, so a flag changed here counts from its next call on.
  disk.present = false;
  Regs r = CallWithName(m, 0x4E00, "*.*", name, 0x27);
  EXPECT_TRUE(r.carry);
  // The carry alone would prove little, as a search of an empty disk fails too; the code tells the
  // two apart.
  EXPECT_EQ(r.ax, 0x53) << "fail on INT 24h: the drive is not ready";
  // The drive is ready again, so that only the write protection can fail the next call.
  disk.present = true;
  disk.writable = false;
  // A name not on the disk, as function 5Bh would also refuse one that exists.
  r = CallWithName(m, 0x5B00, "NEW.DAT", name, 0x20);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 0x53) << "fail on INT 24h: write-protected";
  EXPECT_TRUE(disk.Names().empty());
}

}  // namespace
}  // namespace pc::testing
