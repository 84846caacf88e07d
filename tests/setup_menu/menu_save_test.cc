// The Save choice: the setup file written from the menu, and read back at the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menu_fixture.h"
#include "setup_file/setup_file.h"
#include "support/temp_dir.h"

namespace doralu::testing {
namespace {

// GoogleTest builds a new SaveTest for each test, so the directory and any setup file in it are
// not shared between them.
class SaveTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(SaveTest, SavedSettingsComeBackAtTheNextStart) {
  {
    // The inner block ends this machine before the next one starts, so only the file can carry the
    // settings over.
    MenuFixture f({.directory = dir_.path().string()});
    f.Keys({CharKey('S'), CharKey('O'), kKeyEnter});      // Off
    // Hi-Lite leaves its pull-down open, hence the Esc; the other choices return to the bar by
    // themselves.
    f.Keys({CharKey('B'), kKeyEnd, kKeyEnter, kKeyEsc});  // Hi-Lite bells
    f.Keys({CharKey('R'), kKeyEnd, kKeyEnter});           // Delay
    f.Type("1234");
    f.Key(kKeyEnter);
    f.Keys({CharKey('V'), kKeyEnter});  // Save...
    f.Then([&] { EXPECT_NE(f.CellAt(5, 52).ch, 218); });
    f.Key(kKeyEsc);
    ASSERT_TRUE(f.RunSetupMenu());
  }
  ASSERT_TRUE(std::filesystem::exists(dir_.path() / "ZEL.DAT"));

  // The new fixture starts again with On, Red and colour 4, so the values below must come from the
  // file.
  MenuFixture next({.directory = dir_.path().string()});
  LoadOrCreateSetupFile(next.game);
  EXPECT_EQ(next.game.setupFileCreated, 0);
  EXPECT_EQ(next.game.CurrentSetup[kSoundSetup], "Off");
  EXPECT_EQ(next.game.CurrentSetup[kBellsSetup], "Red \xFB");
  EXPECT_EQ(next.game.bellColor, 12);
  EXPECT_EQ(next.game.hiLiteFlags[1], 8);
  EXPECT_EQ(next.game.reelDelay, 1234);
}

TEST_F(SaveTest, EscapingTheMenuWithoutSaveWritesNothing) {
  MenuFixture f({.directory = dir_.path().string()});
  // A setting is changed first, so a write on leaving would have something to save.
  f.Keys({CharKey('S'), CharKey('O'), kKeyEnter, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

}  // namespace
}  // namespace doralu::testing
