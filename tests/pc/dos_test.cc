// DOS over a host directory: version, names without regard to case, find first and next,
// create, close and delete, free space, vectors, and critical errors raised through the
// handler the program installs on vector 24h.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/console.h"
#include "pc_test_support.h"
#include "support/protected_dir.h"
#include "support/temp_dir.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;

// Runs DOS calls against a temporary host directory. TearDown lifts any write protection a test
// has set, even when that test fails halfway. The directory members come before m_, so the machine
// is destroyed first.
class DosTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot({}); }
  void TearDown() override { SetProtected(false); }
  // May be called again within a test to start a new machine over the same directory. The far
  // pointers name_ and dta_ belong to one machine's memory, so both are allocated anew. A handler
  // installed earlier goes with the old machine, so InstallHandler has to follow Boot.
  void Boot(DiskFaults faults, uint8_t major = 6, uint8_t minor = 22) {
    MachineConfig c;
    c.directory = dir_;
    c.faults = faults;
    c.dosMajor = major;
    c.dosMinor = minor;
    m_ = std::make_unique<Machine>(c);
    name_ = m_->AllocateData(80);
    dta_ = m_->AllocateData(43);
    Regs r;
    // Function 1Ah makes DS:DX the transfer area where find first and find next leave their
    // results; DtaName and the size checks read them there.
    r.ax = 0x1A00;
    r.ds = dta_.segment;
    r.dx = dta_.offset;
    m_->Interrupt(0x21, r);
  }
  // A DOS call with DS:DX at a copy of text.
  Regs CallWithName(uint16_t ax, const std::string& text, uint16_t cx = 0) {
    // The qualifier is needed because this member hides the free function of the same name.
    return testing::CallWithName(*m_, ax, text, name_, cx);
  }
  // The found name starts at offset 1Eh of the transfer area and ends with a zero byte. Thirteen
  // bytes cover the longest one: 8 for the base, a dot, 3 for the extension and the zero.
  std::string DtaName() {
    std::string s;
    for (uint16_t i = 0; i < 13; ++i) {
      uint8_t c = m_->Peek(dta_.segment, static_cast<uint16_t>(dta_.offset + 0x1E + i));
      if (!c) break;
      s += static_cast<char>(c);
    }
    return s;
  }
  // Installs a vector-24h handler that records the call and answers with answer.
  void InstallHandler(uint8_t answer) {
    // The handler gets the error code in the low byte of DI and flags about the failure in AH. Its
    // answer goes back in AL: 1 asks for a retry, 3 makes the call fail.
    FarPtr h = m_->RegisterHandler([this, answer](Regs& r) {
      errorCodes_.push_back(r.di & 0xFF);
      errorClasses_.push_back(r.ah());
      r.setAl(answer);
    });
    // Function 25h takes the vector number in AL and the handler's address in DS:DX, so 2524h sets
    // vector 24h.
    Regs r;
    r.ax = 0x2524;
    r.ds = h.segment;
    r.dx = h.offset;
    m_->Interrupt(0x21, r);
  }
  // Makes the directory refuse writes (immutable for root, read-only otherwise).
  bool SetProtected(bool on) { return doralu::testing::ProtectDirectory(dir_, on); }
  // The stream is a temporary, so the file is written and closed before Touch returns.
  void Touch(const std::string& host, const std::string& content = "x") {
    std::ofstream(dir_ + "/" + host) << content;
  }

  doralu::testing::TempDir tmp_;
  const std::string dir_ = tmp_.path().string();
  std::unique_ptr<Machine> m_;
  FarPtr name_, dta_;
  std::vector<int> errorCodes_, errorClasses_;
};

TEST_F(DosTest, VersionComesFromTheConfiguration) {
  // The major version comes back in AL and the minor in AH as a plain number, so 3.30 gives 3 and
  // 30.
  Boot({}, 3, 30);
  Regs r = Call(*m_, 0x21, 0x3000);
  EXPECT_EQ(r.al(), 3);
  EXPECT_EQ(r.ah(), 30);
}

TEST_F(DosTest, CreateMakesAnUpperCaseFileThatAnyCaseFinds) {
  Regs created = CallWithName(0x3C00, "zel.dat", 0x20);
  ASSERT_FALSE(created.carry);
  // Create returns the handle in AX, and close expects it in BX.
  Regs closed = Call(*m_, 0x21, 0x3E00, created.ax);
  EXPECT_FALSE(closed.carry);
  EXPECT_TRUE(fs::exists(dir_ + "/ZEL.DAT"));
  // All these forms must reach the one file: either case, the current drive's letter in front, and
  // wildcards for a character or a whole extension. The name found is reported in upper case
  // however it was asked for.
  for (const char* name : {"ZEL.DAT", "zel.dat", "Zel.DaT", "C:ZEL.DAT", "z?l.*"}) {
    Regs found = CallWithName(0x4E00, name, 0x27);
    EXPECT_FALSE(found.carry) << name;
    EXPECT_EQ(DtaName(), "ZEL.DAT") << name;
  }
  // A name that merely begins like the file's must not match.
  EXPECT_TRUE(CallWithName(0x4E00, "ZEL.DA", 0x27).carry);
}

TEST_F(DosTest, TrailingDotNamesTheFileWithoutExtension) {
  Regs created = CallWithName(0x3C00, "notice.");
  ASSERT_FALSE(created.carry);
  Call(*m_, 0x21, 0x3E00, created.ax);
  EXPECT_TRUE(fs::exists(dir_ + "/NOTICE"));
  EXPECT_FALSE(CallWithName(0x4E00, "NOTICE", 0x27).carry);
  // The pattern *.* also has to match a name that has no extension at all.
  EXPECT_FALSE(CallWithName(0x4E00, "*.*", 0x27).carry);
  EXPECT_EQ(DtaName(), "NOTICE");
}

TEST_F(DosTest, HostFilesOfAnyCaseAreSeenAndWrittenInPlace) {
  Touch("zel.dat", "12345");
  Regs found = CallWithName(0x4E00, "ZEL.DAT", 0x27);
  ASSERT_FALSE(found.carry);
  EXPECT_EQ(DtaName(), "ZEL.DAT");
  // Offset 1Ah of the transfer area holds the low word of the file size, here the 5 bytes of
  // "12345".
  EXPECT_EQ(m_->PeekWord(dta_.segment, dta_.offset + 0x1A), 5);
  // Creating over an existing file empties it under its host spelling. A second file in upper case
  // would leave two host files for one DOS name.
  Regs created = CallWithName(0x3C00, "ZEL.DAT");
  Call(*m_, 0x21, 0x3E00, created.ax);
  EXPECT_TRUE(fs::exists(dir_ + "/zel.dat"));
  EXPECT_FALSE(fs::exists(dir_ + "/ZEL.DAT"));
  EXPECT_EQ(fs::file_size(dir_ + "/zel.dat"), 0u);
}

TEST_F(DosTest, FindAllListsEveryDosNameOnce) {
  Touch("a.txt");
  Touch("B.TXT");
  // Three host files under one DOS name, and two under another without the upper-case one.
  Touch("c.txt", "lower");
  Touch("C.TXT", "upper");
  Touch("C.txt", "mixed");
  Touch("d.txt");
  Touch("D.txt");
  // Host names that do not fit 8.3 are left out of the listing: this one has spaces and is too
  // long, and the base of the next has 10 characters. The subdirectory is left out too, since
  // attribute 0 asks for plain files only.
  Touch("not a dos name.txt");
  Touch("longername.txt");
  fs::create_directory(dir_ + "/sub");
  std::vector<std::string> names;
  Regs r = CallWithName(0x4E00, "*.*", 0x00);
  // Find next carries on the search begun by find first, and the carry flag marks its end.
  while (!r.carry) {
    names.push_back(DtaName());
    if (names.back() == "C.TXT") {
      EXPECT_EQ(m_->PeekWord(dta_.segment, dta_.offset + 0x1A), 5) << "the upper-case file";
    }
    r = Call(*m_, 0x21, 0x4F00);
  }
  EXPECT_EQ(r.ax, 0x12);                  // no more files
  std::sort(names.begin(), names.end());  // the directory's own order
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "D.TXT"}));
  EXPECT_TRUE(Call(*m_, 0x21, 0x4F00).carry) << "the search stays ended";
}

TEST_F(DosTest, ALookupTakesTheUpperCaseNameThenTheFirstOtherInByteOrder) {
  Touch("zel.dat", "lower");
  Touch("Zel.dat", "mixed!");
  Regs found = CallWithName(0x4E00, "ZEL.DAT", 0x27);
  ASSERT_FALSE(found.carry);
  // The sizes 5, 6 and 2 tell which host file was taken. "Zel.dat" comes before "zel.dat" because
  // 'Z' (5Ah) is less than 'z' (7Ah), so size 6 is expected until the exact upper-case name
  // appears with size 2.
  EXPECT_EQ(m_->PeekWord(dta_.segment, dta_.offset + 0x1A), 6);
  Touch("ZEL.DAT", "up");
  found = CallWithName(0x4E00, "zel.dat", 0x27);
  ASSERT_FALSE(found.carry);
  EXPECT_EQ(m_->PeekWord(dta_.segment, dta_.offset + 0x1A), 2);
  EXPECT_TRUE(Call(*m_, 0x21, 0x4F00).carry) << "a name without wildcards finds one file";
}

// Create new (5Bh) and create (3Ch) of a name the program cannot see never follow or replace
// what stands there on the host: a planted link stays a link and its target is never made.
TEST_F(DosTest, CreatingANewFileNeverFollowsALinkPlantedUnderItsName) {
  doralu::testing::TempDir outside;
  // The link's target does not exist, so the name looks free to a check that follows links, while
  // a plain create through it would make the target outside the directory.
  fs::create_symlink(outside / "made-outside", dir_ + "/LIKE-WOW.MAN");
  for (const uint16_t function : {uint16_t{0x3C00}, uint16_t{0x5B00}}) {
    SCOPED_TRACE(function);
    Regs r = CallWithName(function, "LIKE-WOW.MAN", 0x20);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, function == 0x5B00 ? 0x50 : 0x05);  // file exists / access denied
    EXPECT_FALSE(fs::exists(outside / "made-outside"));
    EXPECT_TRUE(fs::is_symlink(dir_ + "/LIKE-WOW.MAN"));
  }
}

TEST_F(DosTest, CreateNewMakesAFileOnlyWhereNoneIsSeen) {
  // The lower-case host file counts as the same DOS name, so create new must refuse it and leave
  // its text untouched.
  Touch("like-wow.man", "the user's");
  Regs r = CallWithName(0x5B00, "LIKE-WOW.MAN", 0x20);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 0x50);  // file exists
  EXPECT_FALSE(fs::exists(dir_ + "/LIKE-WOW.MAN"));
  Regs made = CallWithName(0x5B00, "LIKE-WOW.M01", 0x20);
  ASSERT_FALSE(made.carry);
  EXPECT_FALSE(Call(*m_, 0x21, 0x3E00, made.ax).carry);
  EXPECT_TRUE(fs::is_regular_file(dir_ + "/LIKE-WOW.M01"));
  std::ifstream in(dir_ + "/like-wow.man");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "the user's");
}

TEST_F(DosTest, NamesOutsideTheDirectoryAreRefused) {
  fs::create_directory(dir_ + "/sub");
  for (const char* name : {"..\\X.DAT", "SUB\\X.DAT", "sub/x.dat", "../x.dat", "A:X.DAT", ""}) {
    EXPECT_TRUE(CallWithName(0x3C00, name).carry) << name;
    EXPECT_TRUE(CallWithName(0x4E00, name).carry) << name;
  }
  EXPECT_TRUE(fs::is_empty(dir_ + "/sub"));
  // A wrong drive has its own error code, distinct from a path that is refused.
  EXPECT_EQ(CallWithName(0x3C00, "A:X.DAT").ax, 0x0F);  // invalid drive
}

TEST_F(DosTest, DeleteRemovesTheFileWhateverItsCase) {
  Touch("like-wow.man");
  EXPECT_FALSE(CallWithName(0x4100, "LIKE-WOW.MAN").carry);
  EXPECT_FALSE(fs::exists(dir_ + "/like-wow.man"));
  Regs again = CallWithName(0x4100, "LIKE-WOW.MAN");
  EXPECT_TRUE(again.carry);
  // Error 2 is file not found, which shows that the first delete really removed the file.
  EXPECT_EQ(again.ax, 2);
}

TEST_F(DosTest, WriteAndReadThroughHandles) {
  Regs h = CallWithName(0x3C00, "DATA.BIN");
  // The data goes into the second half of the 80-byte name buffer, 40 bytes in, well clear of the
  // file name that CallWithName put at its start.
  for (uint16_t i = 0; i < 4; ++i)
    m_->Poke(name_.segment, static_cast<uint16_t>(name_.offset + 40 + i),
             static_cast<uint8_t>('a' + i));
  Regs w;
  // Function 40h takes the handle in BX, the count in CX and the data at DS:DX, and returns in AX
  // the number of bytes written.
  w.ax = 0x4000;
  w.bx = h.ax;
  w.cx = 4;
  w.ds = name_.segment;
  w.dx = name_.offset + 40;
  m_->Interrupt(0x21, w);
  EXPECT_EQ(w.ax, 4);
  // The handle is closed before the host reads the file, so the check sees the finished contents.
  Call(*m_, 0x21, 0x3E00, h.ax);
  std::ifstream in(dir_ + "/DATA.BIN");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "abcd");
  EXPECT_TRUE(Call(*m_, 0x21, 0x3E00, h.ax).carry);  // closed already
}

TEST_F(DosTest, FreeSpaceIsTheHostsAndAFullDiskFaultEmptiesIt) {
  Regs r = Call(*m_, 0x21, 0x3600, 0, 0, 0x0000);
  // Free space is sectors per cluster times free clusters times bytes per sector. The first factor
  // is widened to 64 bits because the product of three 16-bit values can overflow an int.
  uint64_t bytes = uint64_t{r.ax} * r.bx * r.cx;
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(Call(*m_, 0x21, 0x3600, 0, 0, 0x0001).ax, 0xFFFF);  // drive A: is not there

  DiskFaults full;
  full.diskFull = 1;
  Boot(full);
  // The fault answers one query with no free clusters, and the next query sees the host's real
  // space again. Boot is needed first, as faults are set when the machine is built.
  EXPECT_EQ(Call(*m_, 0x21, 0x3600).bx, 0);
  EXPECT_GT(Call(*m_, 0x21, 0x3600).bx, 0);
}

TEST_F(DosTest, VectorsRoundTrip) {
  Regs set;
  set.ax = 0x2560;
  set.ds = 0x1234;
  set.dx = 0x5678;
  m_->Interrupt(0x21, set);
  Regs get = Call(*m_, 0x21, 0x3560);
  EXPECT_EQ(get.es, 0x1234);
  EXPECT_EQ(get.bx, 0x5678);
  // The vector set through DOS must also stand in the table in memory, where the offset word of
  // vector 60h lies at 180h.
  EXPECT_EQ(m_->PeekWord(0, 0x60 * 4), 0x5678);
}

// One injected fault, the DOS function that meets it and what the handler must then be told.
struct CriticalCase {
  const char* what;
  DiskFaults faults;
  uint16_t function;
  int code;        // DI low byte the handler sees
  bool writeFlag;  // AH bit 0
};

TEST_F(DosTest, InjectedFaultsRaiseCriticalErrorsThroughTheInstalledHandler) {
  DiskFaults notReady, protect;
  notReady.driveNotReady = 1;
  protect.writeProtect = 1;
  const CriticalCase cases[] = {
      {"find first, drive not ready", notReady, 0x4E00, 0x02, false},
      {"create, drive not ready", notReady, 0x3C00, 0x02, true},
      {"create, write-protected", protect, 0x3C00, 0x00, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own machine with its own fault, and the handler is installed after that.
    // The recorded codes belong to the fixture and survive Boot, so they are cleared here to keep
    // the count of one per case.
    Boot(c.faults);
    errorCodes_.clear();
    errorClasses_.clear();
    InstallHandler(0x03);  // fail
    Regs r = CallWithName(c.function, "LIKE-WOW.MAN");
    EXPECT_TRUE(r.carry);
    ASSERT_EQ(errorCodes_.size(), 1u);
    EXPECT_EQ(errorCodes_[0], c.code);
    EXPECT_EQ((errorClasses_[0] & 0x80), 0);  // a disk error
    // Bit 0 of AH tells a write from a read: create sets it, find first does not.
    EXPECT_EQ((errorClasses_[0] & 0x01) != 0, c.writeFlag);
    EXPECT_FALSE(fs::exists(dir_ + "/LIKE-WOW.MAN"));
    // The fault was for one test only.
    Regs again = CallWithName(c.function, "LIKE-WOW.MAN");
    EXPECT_EQ(errorCodes_.size(), 1u);
    if (c.function == 0x3C00) {
      EXPECT_FALSE(again.carry);
      Call(*m_, 0x21, 0x3E00, again.ax);
      // The file is removed because the next case again expects to find no such file after its
      // failed create.
      CallWithName(0x4100, "LIKE-WOW.MAN");
    }
  }
}

TEST_F(DosTest, RetryAsksAgainUntilTheDriveAnswers) {
  DiskFaults f;
  f.driveNotReady = 2;
  Boot(f);
  // Answer 1 means retry. With two faults the handler is asked twice, and the third attempt gets
  // through within the same DOS call.
  InstallHandler(0x01);
  Regs r = CallWithName(0x4E00, "*.*");
  EXPECT_EQ(errorCodes_.size(), 2u);
  EXPECT_EQ(r.ax, 0x12);  // answered at last: the directory is empty
}

TEST_F(DosTest, WithoutAHandlerOfItsOwnTheCallFailsSilently) {
  DiskFaults f;
  f.driveNotReady = 1;
  Boot(f);
  Regs r = CallWithName(0x4E00, "*.*");
  EXPECT_TRUE(r.carry);
  // With no handler installed by the program the machine answers as if the choice had been to
  // fail, so the call returns an error instead of waiting for someone to choose.
  EXPECT_EQ(r.ax, 0x53);  // fail on INT 24h
}

TEST_F(DosTest, ProtectedHostDirectoryAnswersAsAWriteProtectedDisk) {
  // The file has to be made before the protection goes on, since the directory then refuses new
  // entries.
  Touch("ZEL.DAT");
  if (!SetProtected(true)) GTEST_SKIP() << "cannot make the directory refuse writes here";
  InstallHandler(0x03);
  Regs r = CallWithName(0x3C00, "LIKE-WOW.MAN");
  EXPECT_TRUE(r.carry);
  ASSERT_FALSE(errorCodes_.empty());
  // A refusal by the host itself must reach the handler with the same code, 0, as the injected
  // write-protect fault.
  EXPECT_EQ(errorCodes_[0], 0x00);
  EXPECT_TRUE(CallWithName(0x4100, "ZEL.DAT").carry);
  EXPECT_FALSE(CallWithName(0x4E00, "ZEL.DAT").carry);  // reading still works
  // The console's open meets the same refusal and reports it as file number 0.
  EXPECT_EQ(m_->console().OpenForOutput("NEW.DAT"), 0);
}

}  // namespace
}  // namespace pc::testing
