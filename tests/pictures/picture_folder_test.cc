// F12's pictures: the user's pictures folder as the desktop names it, and a new file each time
// with the headless png:'s bytes.

#include "frontends/pictures/picture_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "frontends/pictures/png_writer.h"
#include "support/temp_dir.h"

namespace frontends {
namespace {

// A file that can't be opened gives an empty string, so the saves are asserted before their bytes
// are compared.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An absolute XDG_PICTURES_DIR in the environment wins, then the entry in user-dirs.dirs with
// $HOME expanded, then Pictures under the home directory. Relative paths are passed over in both
// places, and without HOME the answer is empty.
TEST(PicturesFolder, TheEnvironmentThenUserDirsThenPictures) {
  const doralu::testing::TempDir dir;
  const std::string home = dir.path().string();
  std::filesystem::create_directories(dir / ".config");
  std::filesystem::create_directories(dir / "cfg");
  dir.Write("cfg/user-dirs.dirs",
            "# made by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"/srv/pics\"\n");
  const struct {
    std::map<std::string, std::string> env;
    std::string userDirs;  // ~/.config/user-dirs.dirs
    std::string folder;
  } cases[] = {
      {{{"XDG_PICTURES_DIR", "/data/shots"}, {"HOME", home}}, "", "/data/shots"},
      {{{"HOME", home}},
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       home + "/Bilder"},
      {{{"HOME", home}, {"XDG_CONFIG_HOME", home + "/cfg"}}, "", "/srv/pics"},
      {{{"HOME", home}}, "XDG_PICTURES_DIR=\"relative/x\"\n", home + "/Pictures"},
      {{{"HOME", home}, {"XDG_PICTURES_DIR", "relative"}}, "", home + "/Pictures"},
      {{{"HOME", home}}, "", home + "/Pictures"},
      {{}, "", ""},
  };
  for (const auto& c : cases) {
    // Rewritten for every case, so no entry is left over from the case before; an empty text makes
    // a file without entries.
    dir.Write(".config/user-dirs.dirs", c.userDirs);
    // Answers from the case's map alone, which keeps the real environment of the test run out of
    // the result.
    const Getenv getenv = [&](std::string_view name) -> std::optional<std::string> {
      const auto it = c.env.find(std::string(name));
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(PicturesFolder(getenv), c.folder) << c.userDirs;
  }
}

TEST(PicturesFolder, EachPictureIsANewFileWithTheHeadlessPicturesBytes) {
  const doralu::testing::TempDir dir;
  pc::TextScreen screen;
  // Attribute 8Ch is bright red (0Ch) with the blink bit 80h.
  screen.cells[0][0] = {0xDB, 0x8C};  // blinking: shown in its visible phase
  // Neither directory exists yet, so the first save has to create both.
  const std::string folder = dir / "missing/Pictures";
  std::string error;
  const auto first = SaveScreenPicture(screen, folder, error);
  ASSERT_TRUE(first) << error;
  // Saved straight after the first, so the name must differ even when both fall in the same
  // moment.
  const auto second = SaveScreenPicture(screen, folder, error);
  ASSERT_TRUE(second) << error;
  EXPECT_NE(*first, *second);
  EXPECT_EQ(std::filesystem::path(*first).parent_path(), folder);
  EXPECT_TRUE(std::filesystem::path(*first).filename().string().starts_with("doralu-"));
  ASSERT_TRUE(SaveScreenPng(dir / "headless.png", screen, 0, error)) << error;
  EXPECT_EQ(Bytes(*first), Bytes(dir / "headless.png"));
  EXPECT_EQ(Bytes(*second), Bytes(dir / "headless.png"));
  // An empty folder is what PicturesFolder returns when it finds none, and saving must then fail.
  EXPECT_FALSE(SaveScreenPicture(screen, "", error));
}

}  // namespace
}  // namespace frontends
