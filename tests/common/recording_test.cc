// The recording file: every kind of input written and read back, the file made new, and
// damaged recordings refused or cut at their damage.

#include "frontends/common/recording.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/frontend_temp_dir.h"

namespace frontends {
namespace {

using pc::InputEvent;
using pc::InputKind;

// Binary mode keeps CR, LF and NUL bytes as they lie in the file, so the offsets and lengths
// checked below count real bytes. The empty braces make the end-of-stream iterator; a file that
// cannot be opened gives an empty string.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Steps and times never go backwards here, because the reader refuses an input that does. A jump's
// first value is the time it leads to: the one at 174446 goes to 1670902, where the key after it
// is stamped. The first file text needs its explicit length of 8, or the string would stop at the
// NUL and lose the last two bytes. The -8 is stored wrapped in an unsigned field and has to come
// back as the same value.
const std::vector<InputEvent> kEveryKind = {
    {InputKind::FileRead, 0, 16385, 1, 0, 1, 0, "ZEL.DAT", std::string("\"On\"\r\n\0\xff", 8)},
    {InputKind::FileRead, 0, 16385, 0, 0, 0, 0, "ZEL.DAT", ""},
    {InputKind::Disk, 0, 16385, 1, 0, 0, 0, {}, {}},
    {InputKind::Search, 0, 16385, 18, 1, 0, 0, {}, std::string(43, '\x03')},
    {InputKind::FreeSpace, 2, 16400, 8, 65535, 512, 40000, {}, {}},
    {InputKind::Jump, 3, 174446, 1670902, 1, 0, 0, {}, {}},
    {InputKind::Key, 3, 1670902, 0x3920, 0, 0, 0, {}, {}},
    {InputKind::Shift, 3, 1670902, 0x08, 0, 0, 0, {}, {}},
    {InputKind::Mouse, 9, 1700000, static_cast<uint64_t>(-8), 632, 3, 0, {}, {}},
    {InputKind::CtrlBreak, 9, 1700000, 0, 0, 0, 0, {}, {}},
    {InputKind::Pause, 10, 1700001, 1, 0, 0, 0, {}, {}},
    {InputKind::Jump, 11, 1700001, 1700002, 0, 0, 0, {}, {}},
};

TEST(Recording, EveryInputReadsBackAsItWasWritten) {
  const TempDir dir;
  const std::string path = dir / "game.rec";
  pc::MachineConfig config;
  config.adapter = pc::Adapter::Hercules;
  config.mousePresent = false;
  // 12:34:56, as 12 * 3600 + 34 * 60 + 56.
  config.startSecondsSinceMidnight = 45296;
  std::string error;
  auto writer = StartRecording(path, config, error);
  ASSERT_TRUE(writer) << error;
  // The configuration gets a plain pointer to the writer, while the returned handle owns it.
  EXPECT_EQ(config.recorder, writer.get());
  for (const InputEvent& e : kEveryKind) writer->Input(e);
  writer->End(12, 1700003);
  writer->Input(kEveryKind.back());  // nothing after the end line
  // Destroying the writer first means that nothing it might still hold back is missing when the
  // file is read.
  writer.reset();

  const std::string text = FileText(path);
  // The five header lines are 19 + 21 + 17 + 8 + 11 = 76 bytes, so this compares the whole header
  // and nothing after it.
  EXPECT_EQ(text.substr(0, 76),
            "doralu recording 1\nprogram doralu 0.1.0\nadapter hercules\nmouse 0\ntime 45296\n");
  // Steps and times are written in decimal but the key word in hexadecimal without a prefix:
  // 0x3920 becomes 3920. The newlines on both sides pin the whole line.
  EXPECT_NE(text.find("\nkey 3 1670902 3920\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nmouse 9 1700000 -8 632 3\n"), std::string::npos) << text;
  // These 16 bytes must close the file, which also proves that the input given after End left no
  // trace.
  EXPECT_EQ(text.substr(text.size() - 16), "\nend 12 1700003\n");

  const auto read = Recording::Load(path, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->damage(), "");
  EXPECT_EQ(read->options(), (RecordedOptions{pc::Adapter::Hercules, false, 45296}));
  // Compares every field of every event, including those that a kind does not use and that must
  // come back as zero or empty.
  EXPECT_EQ(read->inputs(), kEveryKind);
  EXPECT_EQ(read->endStep(), 12u);
}

TEST(Recording, TheFileIsMadeNewAndNeverReplaced) {
  const TempDir dir;
  dir.Write("taken.rec", "the user's");
  pc::MachineConfig config;
  std::string error;
  EXPECT_FALSE(StartRecording(dir / "taken.rec", config, error));
  EXPECT_NE(error.find("exists"), std::string::npos) << error;
  EXPECT_EQ(FileText(dir / "taken.rec"), "the user's");
  // A refused start must leave the configuration without a recorder.
  EXPECT_EQ(config.recorder, nullptr);
  // The directory is absent and is not made on the way, so this fails for another reason than the
  // taken name.
  EXPECT_FALSE(StartRecording(dir / "missing/game.rec", config, error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  // Without --record there is nothing to make, and no error.
  EXPECT_FALSE(StartRecording("", config, error));
}

const std::string kHeader =
    "doralu recording 1\nprogram doralu 0.1.0\nadapter vga\nmouse 1\ntime 0\n";

// A file that is no recording is refused whole; a damaged input ends the inputs there.
TEST(Recording, DamagedRecordingsAreRefusedOrCutAtTheDamage) {
  const struct {
    std::string text;
    std::string error;   // refused with this, or
    size_t inputs;       // this many inputs kept,
    std::string damage;  // the damage named
  } cases[] = {
      {"", "empty", 0, ""},
      {"\x89PNG\r\n\x1a\n", "not a recording", 0, ""},
      {"doralu recording 2\n", "format version 2, newer", 0, ""},
      {"doralu recording x\n", "bad format version", 0, ""},
      {"doralu recording 1\nprogram doralu 0.1.0\nadapter svga\nmouse 1\ntime 0\n", "header", 0,
       ""},
      {"doralu recording 1\nprogram doralu 0.1.0\nadapter vga\nmou", "header", 0, ""},
      {kHeader + "time 86400\n", "", 0, "line 6: not an input"},
      {kHeader, "", 0, ""},
      {kHeader + "key 1 2 3920\nkey 2 3 39", "", 1, "line 7: cut short"},
      {kHeader + "key 1 2 3920\njump 0 3 4 0\n", "", 1, "line 7: a bad step or time"},
      {kHeader + "key 1 2 13920\n", "", 0, "line 6: a bad key line"},
      {kHeader + "jump 1 9 8 0\n", "", 0, "line 6: a bad jump line"},
      {kHeader + "file 1 2 ZEL.DAT 1 1 4\n", "", 0, "line 6: a bad file line"},
      {kHeader + "mouse 1 2 0 0 9\n", "", 0, "line 6: a bad mouse line"},
      {kHeader + "spin 1 2\n", "", 0, "line 6: not an input"},
      {kHeader + "key 1 2 3920\nend 5 6\nkey 7 8 3920\n", "", 1, "line 8: more after the end line"},
      {kHeader + "key 99999999999999999999 2 3920\n", "", 0, "line 6: a bad step or time"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto read = Recording::Parse(c.text, "game.rec", error);
    // A refusal is matched by part of its message, and there is no recording to question further.
    // Accepted cases compare the damage text in full, where empty means undamaged.
    if (!c.error.empty()) {
      EXPECT_FALSE(read) << c.text;
      EXPECT_NE(error.find(c.error), std::string::npos) << error << " for " << c.text;
      continue;
    }
    ASSERT_TRUE(read) << error << " for " << c.text;
    EXPECT_EQ(read->inputs().size(), c.inputs) << c.text;
    EXPECT_EQ(read->damage(), c.damage) << c.text;
  }
}

}  // namespace
}  // namespace frontends
