// The Save choice: the setup file written from the menu, and read back at the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "menu_fixture.h"
#include "setup_file/setup_file.h"

namespace doralu::testing {
namespace {

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    directory_ = std::filesystem::temp_directory_path() /
                 ("menu_save_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  std::filesystem::path directory_;
};

TEST_F(SaveTest, SavedSettingsComeBackAtTheNextStart) {
  {
    MenuFixture f({.directory = directory_.string()});
    f.Keys({CharKey('S'), CharKey('O'), kKeyEnter});      // Off
    f.Keys({CharKey('B'), kKeyEnd, kKeyEnter, kKeyEsc});  // Hi-Lite bells
    f.Keys({CharKey('R'), kKeyEnd, kKeyEnter});           // Delay
    f.Type("1234");
    f.Key(kKeyEnter);
    f.Keys({CharKey('V'), kKeyEnter});  // Save...
    f.Then([&] { EXPECT_NE(f.CellAt(5, 52).ch, 218); });
    f.Key(kKeyEsc);
    ASSERT_TRUE(f.RunSetupMenu());
  }
  ASSERT_TRUE(std::filesystem::exists(directory_ / "ZEL.DAT"));

  MenuFixture next({.directory = directory_.string()});
  LoadOrCreateSetupFile(*next.game);
  EXPECT_EQ(next.game->setupFileCreated, 0);
  EXPECT_EQ(next.game->CurrentSetup[kSoundSetup], "Off");
  EXPECT_EQ(next.game->CurrentSetup[kBellsSetup], "Red \xFB");
  EXPECT_EQ(next.game->bellColor, 12);
  EXPECT_EQ(next.game->hiLiteFlags[1], 8);
  EXPECT_EQ(next.game->reelDelay, 1234);
}

TEST_F(SaveTest, EscapingTheMenuWithoutSaveWritesNothing) {
  MenuFixture f({.directory = directory_.string()});
  f.Keys({CharKey('S'), CharKey('O'), kKeyEnter, kKeyEsc});
  ASSERT_TRUE(f.RunSetupMenu());
  EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

}  // namespace
}  // namespace doralu::testing
