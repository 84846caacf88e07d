// gif: recordings: the frames' times as a GIF holds them, and the file read back with giflib.

#include "frontends/pictures/gif_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/raster.h"
#include "support/temp_dir.h"

#ifdef DORALU_HAVE_GIF
#include <gif_lib.h>
#endif

namespace frontends {
namespace {

TEST(GifFrameTimes, FollowTheEmulatedClockInHundredths) {
  struct Case {
    std::vector<uint64_t> moments;
    uint64_t endUs;
    std::vector<GifFrameTime> expected;
  };
  const Case cases[] = {
      {{0, 100000, 250000}, 1000000, {{0, 10}, {1, 15}, {2, 75}}},
      // Rounded on the recording's clock, so the times add up to its length (13 hundredths).
      {{0, 33333, 66666, 99999}, 133332, {{0, 3}, {1, 4}, {2, 3}, {3, 3}}},
      // Screens shown for less than two hundredths give way to the next one.
      {{0, 5000, 10000, 500000}, 600000, {{2, 50}, {3, 10}}},
      // The recording starts where the first screen does; the last shows for two at least.
      {{7000000, 7500000}, 7500000, {{0, 50}, {1, 2}}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GifFrameTimes(c.moments, c.endUs), c.expected) << c.moments.size();
  }
}

#ifdef DORALU_HAVE_GIF
TEST(Gif, ARecordingReadsBackFrameByFrame) {
  const doralu::testing::TempDir dir;
  pc::TextScreen first;
  first.cursorVisible = false;
  pc::TextScreen second = first;
  second.cells[2][3] = {0xDB, 0x0C};  // a bright red block at row 3, column 4
  const std::vector<RecordedScreen> frames = {{first, 1000000}, {second, 1250000}};
  const std::string file = dir / "spin.gif";
  std::string error;
  ASSERT_TRUE(SaveScreenGif(file, frames, 2250000, error)) << error;

  int code = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
  ASSERT_TRUE(gif) << GifErrorString(code);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 720);
  EXPECT_EQ(gif->SHeight, 400);
  ASSERT_EQ(gif->ImageCount, 2);
  const GifImageDesc& whole = gif->SavedImages[0].ImageDesc;
  EXPECT_EQ(whole.Width, 720);
  EXPECT_EQ(whole.Height, 400);
  // The second frame is only the block's cell: 9 x 16 dots at (27, 32).
  const GifImageDesc& block = gif->SavedImages[1].ImageDesc;
  EXPECT_EQ(block.Left, 27);
  EXPECT_EQ(block.Top, 32);
  EXPECT_EQ(block.Width, 9);  // line graphics fill the ninth dot too
  EXPECT_EQ(block.Height, 16);
  const GifByteType red = gif->SavedImages[1].RasterBits[0];
  const GifColorType colour = gif->SColorMap->Colors[red];
  EXPECT_EQ(colour.Red << 16 | colour.Green << 8 | colour.Blue, int(kVgaPalette[12]));

  GraphicsControlBlock control;
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &control), GIF_OK);
  EXPECT_EQ(control.DelayTime, 25);
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 1, &control), GIF_OK);
  EXPECT_EQ(control.DelayTime, 100);
  bool loops = false;
  for (int i = 0; i < gif->SavedImages[0].ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = gif->SavedImages[0].ExtensionBlocks[i];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0") {
      loops = true;
    }
  }
  EXPECT_TRUE(loops);
  DGifCloseFile(gif, &code);
}

// The file grows as screens arrive, each written once the next shows how long it stays, so a
// recording holds no more than the screen waiting and the dots last written.
TEST(Gif, ARecordingIsWrittenAsItGoes) {
  const doralu::testing::TempDir dir;
  const std::string file = dir / "long.gif";
  const std::unique_ptr<ScreenRecording> recording = RecordScreenGif(file);
  std::vector<uintmax_t> sizes;
  for (int k = 0; k < 12; ++k) {
    pc::TextScreen screen;
    for (auto& row : screen.cells)
      for (pc::Cell& cell : row) cell = {uint8_t('A' + k), uint8_t(1 + k)};
    recording->Add(screen, uint64_t(k) * 100000);
    sizes.push_back(recording->BytesWritten());
  }
  // The file takes its name when it is complete, as every output file does.
  EXPECT_FALSE(std::filesystem::exists(file));
  // Each screen fills the whole picture anew: thousands of bytes, more than a write buffer.
  EXPECT_GT(sizes[11], sizes[5]);
  EXPECT_GT(sizes[5], sizes[1]);
  ASSERT_EQ(recording->Finish(1200000), std::nullopt);

  int code = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
  ASSERT_TRUE(gif) << GifErrorString(code);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->ImageCount, 12);
  DGifCloseFile(gif, &code);
}

// Screens given one at a time show for the times GifFrameTimes gives the whole sequence.
TEST(Gif, DelaysReadBackAsTheFrameTimes) {
  const doralu::testing::TempDir dir;
  const std::vector<uint64_t> moments = {0, 5000, 10000, 500000, 530000, 600000, 601000};
  const uint64_t endUs = 700000;
  const std::string file = dir / "times.gif";
  const std::unique_ptr<ScreenRecording> recording = RecordScreenGif(file);
  for (size_t k = 0; k < moments.size(); ++k) {
    pc::TextScreen screen;
    screen.cells[0][k] = {0xDB, 0x0E};
    recording->Add(screen, moments[k]);
  }
  ASSERT_EQ(recording->Finish(endUs), std::nullopt);
  const std::vector<GifFrameTime> times = GifFrameTimes(moments, endUs);
  int code = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
  ASSERT_TRUE(gif) << GifErrorString(code);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(size_t(gif->ImageCount), times.size());
  for (size_t k = 0; k < times.size(); ++k) {
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, int(k), &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, times[k].centiseconds) << k;
  }
  DGifCloseFile(gif, &code);
}

TEST(Gif, AFileThatCannotBeWrittenIsReported) {
  const doralu::testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(SaveScreenGif(dir / "missing/spin.gif", {{pc::TextScreen{}, 0}}, 0, error));
  EXPECT_NE(error.find("spin.gif"), std::string::npos) << error;
}

// A recording that fails on a device (through a link, so that no run can lose the device
// itself) says why, and leaves the link and the device where they were.
TEST(Gif, AFailedRecordingLeavesWhatItWasWrittenTo) {
  const doralu::testing::TempDir dir;
  std::filesystem::create_symlink("/dev/full", dir / "full.gif");
  std::string error;
  EXPECT_FALSE(SaveScreenGif(dir / "full.gif", {{pc::TextScreen{}, 0}}, 0, error));
  EXPECT_EQ(error, "cannot write '" + (dir / "full.gif") + "': No space left on device");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "full.gif"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}
#endif

}  // namespace
}  // namespace frontends
