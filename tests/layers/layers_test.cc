#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "layers/layer_check.h"
#include "support/temp_dir.h"

namespace doralu::layers {
namespace {

namespace fs = std::filesystem;

// One finding a line, for the failure messages; an empty list gives an empty text.
std::string Lines(const std::vector<std::string>& findings) {
  std::string text;
  for (const std::string& finding : findings) text += finding + "\n";
  return text;
}

// The source tree itself: every include follows src/layers.txt.
TEST(Layers, SourceTreeIncludesOnlyWhatIsBelow) {
  const char* source = std::getenv("DORALU_SOURCE_DIR");
  // Stops here when the variable is not set, because building a path from a null pointer is
  // undefined.
  ASSERT_NE(source, nullptr);
  const fs::path src = fs::path(source) / "src";
  std::vector<std::string> findings;
  const std::vector<Layer> table = ReadTable(src / "layers.txt", findings);
  // A table with findings would make the verdicts on the includes meaningless, so the test ends
  // before the tree is checked.
  ASSERT_TRUE(findings.empty()) << Lines(findings);
  ASSERT_GE(table.size(), 10u);
  findings = CheckTree(src, table);
  EXPECT_TRUE(findings.empty()) << Lines(findings);
}

// size_t comes from <cstddef>: a file that names it includes that header itself, instead of
// leaning on another header to bring it along.
TEST(Hygiene, EveryFileUsingSizeTIncludesCstddef) {
  const char* source = std::getenv("DORALU_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // The word boundaries accept std::size_t but not ssize_t. A mention in a comment or a string
  // counts as a use too.
  static const std::regex kSizeT(R"(\bsize_t\b)");
  std::vector<std::string> missing;
  for (const char* folder : {"src", "tests", "bench", "fuzz"}) {
    // The iterator throws when a folder does not exist, so a missing one fails the test instead of
    // being passed over.
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(fs::path(source) / folder)) {
      const fs::path ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cc" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      const std::string text{std::istreambuf_iterator<char>(in), {}};
      if (std::regex_search(text, kSizeT) && text.find("#include <cstddef>") == std::string::npos) {
        missing.push_back(fs::relative(entry.path(), source).generic_string() +
                          ": uses size_t without #include <cstddef>");
      }
    }
  }
  EXPECT_TRUE(missing.empty()) << Lines(missing);
}

// A small tree of three layers, low <- mid <- top, with "side" beside mid.
struct SmallTree {
  // The folders have to exist before the first Put, since opening a stream for writing does not
  // create them.
  SmallTree() {
    fs::create_directories(dir.path() / "src" / "low");
    fs::create_directories(dir.path() / "src" / "mid");
    fs::create_directories(dir.path() / "src" / "side");
    fs::create_directories(dir.path() / "src" / "top" / "sub");
    Put("layers.txt",
        "# name folder below\n"
        "low   low\n"
        "mid   mid   low\n"
        "side  side  low\n"
        "top   top   mid side\n"
        "sub   top/sub top\n");
    Put("low/a.h", "#pragma once\n");
    Put("mid/b.h", "#pragma once\n#include \"low/a.h\"\n");
    Put("side/c.h", "#pragma once\n#include \"low/a.h\"\n");
    // Covers three allowed cases in one file: an include of its own folder, one in angle brackets
    // that the check passes over, and one of a layer directly below.
    Put("top/d.cc", "#include \"top/d.h\"\n#include <vector>\n#include \"mid/b.h\"\n");
    Put("top/d.h", "#pragma once\n");
    // The table puts sub on top alone, so low is reached through top and then mid or side. This
    // passes only if the layers below are followed all the way down.
    Put("top/sub/e.cc", "#include \"top/d.h\"\n#include \"low/a.h\"\n");
  }
  void Put(const std::string& name, const std::string& text) {
    // Replaces an existing file. The temporary stream is closed at the end of the statement, so
    // the text is on disk before Check reads it.
    std::ofstream(dir.path() / "src" / name) << text;
  }
  // Findings about the table come before those about the tree.
  std::vector<std::string> Check() {
    std::vector<std::string> findings;
    const std::vector<Layer> table = ReadTable(dir.path() / "src" / "layers.txt", findings);
    const std::vector<std::string> tree = CheckTree(dir.path() / "src", table);
    findings.insert(findings.end(), tree.begin(), tree.end());
    return findings;
  }
  testing::TempDir dir;
};

TEST(SmallTree, DownwardIncludesPass) {
  SmallTree tree;
  EXPECT_TRUE(tree.Check().empty()) << Lines(tree.Check());
}

TEST(SmallTree, OffendingIncludeIsNamedByFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
    const char* finding;  // the start of the one finding
  };
  const Case cases[] = {
      // Upward, two layers up, and beside.
      {"low/a.h", "#pragma once\n\n#include \"mid/b.h\"\n", "src/low/a.h:3: low includes mid/b.h"},
      {"low/a.h", "#pragma once\n#include \"top/d.h\"\n", "src/low/a.h:2: low includes top/d.h"},
      {"mid/b.h", "#pragma once\n  #  include \"side/c.h\"\n",
       "src/mid/b.h:2: mid includes side/c.h"},
      // A folder the table does not know, on either end.
      {"mid/b.h", "#include \"new/x.h\"\n", "src/mid/b.h:1: includes new/x.h, whose folder"},
      {"odd/f.cc", "\n", "src/odd/f.cc: folder odd is in no layer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + c.text);
    // A fresh tree for each case keeps one change from adding findings to the next.
    SmallTree tree;
    // Needed for "odd", which is not part of the small tree; for the other folders it does
    // nothing.
    fs::create_directories((tree.dir.path() / "src" / c.file).parent_path());
    tree.Put(c.file, c.text);
    const std::vector<std::string> findings = tree.Check();
    ASSERT_FALSE(findings.empty());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. An
    // upward include may close a cycle as well, but cycles are added after the scan of the files
    // and so never come first.
    EXPECT_EQ(findings[0].rfind(c.finding, 0), 0u) << Lines(findings);
  }
}

TEST(SmallTree, CycleBetweenFoldersIsNamedWithBothIncludes) {
  SmallTree tree;
  // Two layers that include each other: each include is upward for one of them, and the cycle
  // is reported as well, with the include that closes it.
  tree.Put("low/a.h", "#pragma once\n#include \"mid/b.h\"\n");
  // The search goes through the folders in alphabetical order, so the cycle is told from low. The
  // include in mid/b.h is allowed by itself and appears only as part of the cycle.
  const std::vector<std::string> findings = tree.Check();
  const std::string text = Lines(findings);
  EXPECT_NE(text.find("src/low/a.h:2: low includes mid/b.h"), std::string::npos) << text;
  EXPECT_NE(text.find("cycle between folders: low -> mid -> low (src/low/a.h:2, src/mid/b.h:2)"),
            std::string::npos)
      << text;
}

TEST(SmallTree, TableMustListLayersBottomFirst) {
  SmallTree tree;
  tree.Put("layers.txt", "low low\nmid mid low top\ntop top mid\nlow other\n");
  // This table has no rows for side and top/sub, so the tree adds findings of its own; the test
  // therefore searches for the two about the table. Row 2 names top before row 3 defines it, and
  // row 4 repeats the name low with a new folder, which is enough to count as twice.
  const std::string text = Lines(tree.Check());
  EXPECT_NE(text.find("layers.txt:2: mid lies on top, which is not a layer on an earlier row"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("layers.txt:4: layer low or folder other is in the table twice"),
            std::string::npos)
      << text;
}

// A folder holds a run of the order: the game's lowest and highest layers in one folder, with
// layers of other folders between them, read in the tree as arrows running back up.
TEST(SmallTree, AFolderHoldsLayersNextToEachOtherInTheOrder) {
  SmallTree tree;
  tree.Put("layers.txt", "low x/low\nmid mid low\ntop x/top mid\n");
  std::string text = Lines(tree.Check());
  EXPECT_NE(text.find("layers.txt: folder x holds low and top, but mid stands between them in "
                      "the order"),
            std::string::npos)
      << text;
  // Next to each other they are fine, and so is a folder with a layer of its own in it.
  tree.Put("layers.txt", "low x/low\nmid x/mid low\ntop top mid\nsub top/sub top\n");
  text = Lines(tree.Check());
  EXPECT_EQ(text.find("stands between them"), std::string::npos) << text;
}

}  // namespace
}  // namespace doralu::layers
