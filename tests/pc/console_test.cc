// The console facilities: text mode and colours, cursor, the key read without waiting, tones,
// the time of day, the random generator and the text files with DOS names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "pc/console.h"
#include "pc_test_support.h"
#include "support/temp_dir.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;

// The cursor is first moved away from the corner, so finding it home proves that the clear moved
// it. Foreground 14 + 16 means colour 14 with blinking: 14 gives the low digit E, background 1
// gives 10h and the blink bit 80h, so each cell holds a blank with attribute 9Eh. The border
// colour 4 is kept apart from the cells.
TEST(ConsoleScreen, ClearFillsWithTheColoursAndHomesTheCursor) {
  Machine m;
  Console& con = m.console();
  con.SelectTextMode();
  con.LocateCursor(10, 10);
  con.SetColors(14 + 16, 1, 4);
  con.ClearScreen();
  TextScreen s = Shot(m);
  for (int row : {1, 13, 25})
    for (int col : {1, 40, 80}) expectCell(s, row, col, ' ', 0x9E);
  EXPECT_EQ(s.cursorRow, 0);
  EXPECT_EQ(s.cursorColumn, 0);
  EXPECT_EQ(s.borderColor, 4);
}

TEST(ConsoleScreen, LocateAndHideTheCursor) {
  Machine m;
  Console& con = m.console();
  con.LocateCursor(25, 80);
  con.SetCursorVisible(false);
  TextScreen s = Shot(m);
  // LocateCursor counts rows and columns from 1 but the snapshot counts from 0, so 25, 80 reads
  // back as 24, 79. Hiding the cursor must not lose that position.
  EXPECT_EQ(s.cursorRow, 24);
  EXPECT_EQ(s.cursorColumn, 79);
  EXPECT_FALSE(s.cursorVisible);
  con.SetCursorVisible(true);
  EXPECT_TRUE(Shot(m).cursorVisible);
}

TEST(ConsoleKeys, ReadWithoutWaitingGivesCharactersAndScanCodes) {
  // A key word holds the scan code in its high byte and the character in its low byte. A low byte
  // of 00h or E0h means there is no character, and the text becomes a NUL followed by the scan
  // code as a character: 3B00h gives NUL and ';', 48E0h gives NUL and 'H'. Those strings need an
  // explicit length, since a plain literal would end at its leading NUL.
  struct Case {
    uint16_t key;
    std::string text;
  } cases[] = {{0x1E61, "a"},
               {0x3B00, std::string("\0;", 2)},
               {0x48E0, std::string("\0H", 2)},
               {0x011B, "\x1b"}};
  for (const auto& c : cases) {
    Machine m;
    m.PressKey(c.key);
    EXPECT_EQ(m.console().ReadKeyNoWait(), c.text) << std::hex << c.key;
    // The first read took the key out of the buffer, and an empty string is the answer for no key.
    EXPECT_EQ(m.console().ReadKeyNoWait(), "");
  }
}

TEST(ConsoleKeys, EmptyReadIsANoWaitIdlePoint) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  // The read returns at once with nothing, yet tells the host exactly once that the program is
  // idle. The wake time must be finite, because a program polling this way expects time to go on
  // without a key.
  EXPECT_EQ(m.console().ReadKeyNoWait(), "");
  ASSERT_EQ(host.idles.size(), 1u);
  EXPECT_EQ(host.idles[0].keyRead, KeyRead::NoWait);
  EXPECT_NE(host.idles[0].wakeAtUs, kNever);
}

TEST(ConsoleSound, ToneStartsAtOnceAndEndsAfterItsTicks) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  m.console().Sound(440, 18.2);
  ASSERT_EQ(host.played.size(), 1u);
  // Dividing twice, to a timer divisor and back to a frequency, puts any rounding of the divisor
  // on both sides of the comparison.
  EXPECT_EQ(host.played[0].frequencyHz, kTimerInputHz / (kTimerInputHz / 440));
  EXPECT_EQ(host.played[0].durationTicks, 18u);
  // The tick count drops the fraction of 18.2 but the length in microseconds keeps it. Eighteen
  // whole ticks of 54.925 ms would last only 0.989 s and miss the tolerance; 18.2 ticks come to
  // 0.9996 s.
  EXPECT_NEAR(double(host.played[0].durationUs) / 1e6, 1.0, 0.01);
  ASSERT_TRUE(m.CurrentTone().has_value());
  m.Spend(1'100'000);
  EXPECT_FALSE(m.CurrentTone().has_value());
  // An ended tone is no longer current but stays in the machine's record of tones.
  EXPECT_EQ(m.tones().size(), 1u);
}

TEST(ConsoleSound, ASecondToneWaitsForTheFirstToEnd) {
  Machine m;
  RecordingHost host;
  m.SetHost(&host);
  m.console().Sound(670, 0.9);
  m.Spend(10'000);
  // A tone of 0.9 ticks lasts about 49 ms and only 10 ms have been spent, so this call itself
  // waits out the remaining 39 ms or so. That is why the clock afterwards stands exactly at the
  // second tone's start.
  m.console().Sound(965, 0.9);
  ASSERT_EQ(host.played.size(), 2u);
  // Both are heard in full: the second starts where the first ends.
  EXPECT_EQ(host.played[1].startUs, host.played[0].startUs + host.played[0].durationUs);
  EXPECT_EQ(m.nowUs(), host.played[1].startUs);
  EXPECT_EQ(m.CurrentTone()->frequencyHz, kTimerInputHz / (kTimerInputHz / 965));
  // A tone asked for after the last has ended starts at once.
  m.Spend(100'000);
  const uint64_t before = m.nowUs();
  m.console().Sound(440, 1);
  EXPECT_EQ(host.played[2].startUs, before);
}

TEST(ConsoleTime, TimeOfDayFollowsTheTickCount) {
  MachineConfig c;
  // This is 86398 seconds, two before midnight. Spending 3.1 s lands about 1.1 s into the next
  // day, so both the text and the seconds must wrap. The tolerance of 0.06 s leaves room for one
  // tick of 0.055 s.
  c.startSecondsSinceMidnight = 23 * 3600 + 59 * 60 + 58;
  Machine m(c);
  EXPECT_EQ(m.console().TimeText(), "23:59:58");
  EXPECT_NEAR(m.console().SecondsSinceMidnight(), 86398.0, 0.06);
  m.Spend(3'100'000);
  EXPECT_EQ(m.console().TimeText(), "00:00:01");
  EXPECT_LT(m.console().SecondsSinceMidnight(), 2.0);
}

TEST(ConsoleTime, UnchangedReadingWaitsForTheNextTick) {
  Machine m;
  double first = m.console().SecondsSinceMidnight();
  EXPECT_EQ(m.console().SecondsSinceMidnight(), first);  // what it saw, then the wait
  double third = m.console().SecondsSinceMidnight();
  // The third reading must have moved on, but by no more than one tick, which is just under 0.06
  // s.
  EXPECT_GT(third, first);
  EXPECT_LT(third - first, 0.06);
}

TEST(ConsoleRandom, UniformOnTheUnitIntervalAndSeedable) {
  Machine a, b;
  double sum = 0;
  std::set<float> distinct;
  for (int i = 0; i < 10000; ++i) {
    float x = a.console().Random();
    ASSERT_GE(x, 0.0f);
    ASSERT_LT(x, 1.0f);
    sum += x;
    distinct.insert(x);
  }
  // The mean of 10000 uniform draws has a standard error of about 0.003, so 0.02 leaves ample room
  // for chance. Up to 99 repeated values are tolerated because a float can take only so many
  // values between 0 and 1.
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  EXPECT_GT(distinct.size(), 9900u);

  // Each comparison needs untouched machines: a seed is mixed into the existing state, so equal
  // seeds give equal numbers only from equal starting states.
  Machine c, d;
  c.console().Randomize(1234);
  d.console().Randomize(1234);
  EXPECT_EQ(c.console().Random(), d.console().Random());
  Machine e, f;
  e.console().Randomize(1);
  f.console().Randomize(2);
  EXPECT_NE(e.console().Random(), f.console().Random());
  // Seeding mixes into the state: the same seed twice does not restart the sequence.
  Machine g;
  g.console().Randomize(7);
  float first = g.console().Random();
  g.console().Randomize(7);
  EXPECT_NE(g.console().Random(), first);
}

// Gives each test a machine whose DOS directory is a fresh temporary host directory. The members
// depend on their order: dir_ is initialised from tmp_, and m_ comes last so that the machine is
// destroyed before the directory object.
class ConsoleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    MachineConfig c;
    c.directory = dir_;
    m_ = std::make_unique<Machine>(c);
  }
  // Reads the host file's bytes untranslated, so carriage returns and line feeds can be compared
  // exactly. A file that cannot be opened reads as an empty string.
  std::string Slurp(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  doralu::testing::TempDir tmp_;
  const std::string dir_ = tmp_.path().string();
  std::unique_ptr<Machine> m_;
};

TEST_F(ConsoleFiles, LinesGoOutWithCrLfUnderAnUpperCaseName) {
  Console& con = m_->console();
  int f = con.OpenForOutput("zel.dat");
  ASSERT_GT(f, 0);
  EXPECT_TRUE(con.WriteLine(f, "\"On\",\"7\""));
  EXPECT_TRUE(con.WriteLine(f, ""));
  EXPECT_TRUE(con.Close(f));
  EXPECT_TRUE(fs::exists(dir_ + "/ZEL.DAT"));
  EXPECT_FALSE(fs::exists(dir_ + "/zel.dat"));
  EXPECT_EQ(Slurp("ZEL.DAT"), "\"On\",\"7\"\r\n\r\n");

  int g = con.OpenForInput("Zel.Dat");
  ASSERT_GT(g, 0);
  EXPECT_EQ(con.ReadLine(g), "\"On\",\"7\"");
  EXPECT_EQ(con.ReadLine(g), "");
  // End of file is nullopt, distinct from the empty string that the blank line just gave.
  EXPECT_EQ(con.ReadLine(g), std::nullopt);
  EXPECT_TRUE(con.Close(g));
}

TEST_F(ConsoleFiles, ExistingHostFileIsFoundWhateverItsCase) {
  {
    // The file mixes a bare line feed with a CR LF pair, and both must end a line without leaving
    // a CR in the text. The 1Ah byte ends the text right after "three", which still counts as a
    // line although no line ending follows it.
    std::ofstream(dir_ + "/setup.txt") << "one\ntwo\r\nthree\x1a"
                                          "junk";
  }
  Console& con = m_->console();
  int f = con.OpenForInput("SETUP.TXT");
  ASSERT_GT(f, 0);
  EXPECT_EQ(con.ReadLine(f), "one");
  EXPECT_EQ(con.ReadLine(f), "two");
  EXPECT_EQ(con.ReadLine(f), "three");
  EXPECT_EQ(con.ReadLine(f), std::nullopt);
  con.Close(f);
  int g = con.OpenForOutput("SETUP.TXT");  // rewrites the same host file
  con.WriteLine(g, "new");
  con.Close(g);
  EXPECT_EQ(Slurp("setup.txt"), "new\r\n");
  EXPECT_FALSE(fs::exists(dir_ + "/SETUP.TXT"));
}

TEST_F(ConsoleFiles, NamesThatLeaveTheDirectoryAreRefused) {
  fs::create_directory(dir_ + "/sub");
  Console& con = m_->console();
  // Besides paths and another drive, the list holds names that do not fit the 8.3 form: an
  // 11-character base, a 4-character extension, a wildcard and an empty name.
  for (const char* name : {"../x.dat", "sub/x.dat", "SUB\\X.DAT", "..", "A:X.DAT", "", "*.DAT",
                           "TOOLONGNAME.DAT", "X.DATA", "/etc/passwd"}) {
    EXPECT_EQ(con.OpenForOutput(name), 0) << name;
    EXPECT_EQ(con.OpenForInput(name), 0) << name;
  }
  // A default-constructed iterator is the end iterator, so equality means that sub is still empty.
  EXPECT_EQ(fs::directory_iterator(dir_ + "/sub"), fs::directory_iterator());
  EXPECT_FALSE(fs::exists(dir_ + "/../x.dat"));
}

TEST_F(ConsoleFiles, OutputReplacesTheOldFileAtCloseUnderItsOwnNameAndDeleteRemovesIt) {
  { std::ofstream(dir_ + "/zel.dat") << "old\r\n"; }
  Console& con = m_->console();
  int f = con.OpenForOutput("ZEL.DAT");
  ASSERT_GT(f, 0);
  EXPECT_TRUE(con.WriteLine(f, "fresh"));
  EXPECT_EQ(Slurp("zel.dat"), "old\r\n") << "the old file stands until the new one is closed";
  EXPECT_TRUE(con.Close(f));
  EXPECT_EQ(Slurp("zel.dat"), "fresh\r\n");
  // One entry in the directory shows that whatever held the new text before Close has gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "nothing is left beside it";
  EXPECT_TRUE(con.DeleteFile("ZEL.DAT"));
  EXPECT_FALSE(con.DeleteFile("ZEL.DAT"));
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(ConsoleFiles, MissingFileAndBadNumbersFailQuietly) {
  Console& con = m_->console();
  EXPECT_EQ(con.OpenForInput("NONE.DAT"), 0);
  // No file was opened under 42. Each call must report this in its own way, by nullopt or false,
  // rather than throw.
  EXPECT_EQ(con.ReadLine(42), std::nullopt);
  EXPECT_FALSE(con.WriteLine(42, "x"));
  EXPECT_FALSE(con.Close(42));
}

}  // namespace
}  // namespace pc::testing

namespace pc::testing {
namespace {

// Leaves booting to each test, because faults are part of the configuration and must be set before
// the machine is built. As in ConsoleFiles, tmp_ must be declared before dir_.
class ConsoleFaults : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> Boot(DiskFaults f) {
    MachineConfig c;
    c.directory = dir_;
    c.faults = f;
    return std::make_unique<Machine>(c);
  }
  doralu::testing::TempDir tmp_;
  const std::string dir_ = tmp_.path().string();
};

TEST_F(ConsoleFaults, FullDiskFailsOneFileThenTheNextIsWritten) {
  DiskFaults f;
  f.diskFull = 1;
  auto m = Boot(f);
  Console& con = m->console();
  int first = con.OpenForOutput("ZEL.DAT");
  ASSERT_GT(first, 0);
  // The open succeeds and the fault strikes at the write. The single fault is then used up, yet
  // Close still fails: a file that lost a line stays failed, while the next file opened is
  // unaffected.
  EXPECT_FALSE(con.WriteLine(first, "a"));
  EXPECT_FALSE(con.Close(first));
  int second = con.OpenForOutput("ZEL.DAT");
  EXPECT_TRUE(con.WriteLine(second, "a"));
  EXPECT_TRUE(con.Close(second));
}

TEST_F(ConsoleFaults, OpensRaiseTheirCriticalErrorsThroughVector24) {
  DiskFaults f;
  f.writeProtect = 1;
  auto m = Boot(f);
  std::vector<int> codes;
  FarPtr h = m->RegisterHandler([&codes](Regs& r) {
    codes.push_back(r.di & 0xFF);
    r.setAl(3);
  });
  // A vector takes four bytes at its number times 4, offset first and segment second, so vector
  // 24h lies at 90h and 92h.
  m->PokeWord(0, 0x24 * 4, h.offset);
  m->PokeWord(0, 0x24 * 4 + 2, h.segment);
  EXPECT_EQ(m->console().OpenForOutput("ZEL.DAT"), 0);
  EXPECT_EQ(codes, std::vector<int>{0x00});
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/ZEL.DAT"));
  // The one fault was spent on the open before, so the same name now opens.
  EXPECT_GT(m->console().OpenForOutput("ZEL.DAT"), 0);
}

TEST_F(ConsoleFaults, CtrlZAtALineStartEndsTheText) {
  {
    std::ofstream(dir_ + "/A.TXT") << "one\r\n\x1a"
                                      "more\r\n";
  }
  auto m = Boot({});
  Console& con = m->console();
  int f = con.OpenForInput("A.TXT");
  EXPECT_EQ(con.ReadLine(f), "one");
  // A 1Ah at the start of a line gives no empty last line, and further reads stay at the end
  // instead of going on to "more".
  EXPECT_EQ(con.ReadLine(f), std::nullopt);
  EXPECT_EQ(con.ReadLine(f), std::nullopt);
}

// A line longer than any the runtime gives is damage: it and everything after it read as the
// end of the file, and no more than the line's limit is read, however large the file.
TEST_F(ConsoleFaults, AnOverlongLineEndsTheTextWithoutReadingTheRest) {
  {
    std::ofstream out(dir_ + "/A.TXT", std::ios::binary);
    out << "one\r\n"
        << std::string(4096, 'x') << "\r\n"
        << std::string(5000, 'y') << "\r\nlast\r\n";
  }
  auto m = Boot({});
  Console& con = m->console();
  int f = con.OpenForInput("A.TXT");
  EXPECT_EQ(con.ReadLine(f), "one");
  // Exactly 4096 characters is the longest line accepted; the next one, with 5000, counts as
  // damage. Using value_or turns a missing line into size 0, a plain failure instead of a read of
  // an empty optional.
  EXPECT_EQ(con.ReadLine(f).value_or("").size(), 4096u) << "the longest line is still a line";
  EXPECT_EQ(con.ReadLine(f), std::nullopt);
  EXPECT_EQ(con.ReadLine(f), std::nullopt) << "nothing after the damage is read";
  EXPECT_TRUE(con.Close(f));
}

}  // namespace
}  // namespace pc::testing
