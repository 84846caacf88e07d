/*
 * Takes encoded PNG bytes apart by hand, with zlib for checksums and inflation, and compares the
 * decoded pixels with the source frame. The encoder tested that way then supplies the expected
 * bytes for a screen saved to disk, so that test needs no decoder. Cropping and scaling are
 * checked on plain pixel values before any encoding, and a failed write must name its file.
 */
#include "frontends/pictures/png_writer.h"

#include "frontends/pictures/psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace frontends {
namespace {

// PNG integers are big-endian. The cast keeps a top byte of 0x80 or more from being shifted into
// the sign bit of an int. Nothing is bounds-checked: at + 3 must lie inside b.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

TEST(Png, EncodesTheFrameLosslessly) {
  Frame frame;
  // One solid colour per 9 x 16 cell, differing between neighbours: (8,15) takes palette entry 0,
  // (9,16) entry 2.
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x)
      frame.pixels[y * kFrameWidth + x] = kVgaPalette[(x / 9 + y / 16) % 16];
  const std::vector<uint8_t> png = EncodePng(frame);
  // Signature 8, IHDR chunk 25 (13 data bytes plus 12 of framing), empty IEND 12. It must hold
  // before the fixed offsets below are read.
  ASSERT_GT(png.size(), 8 + 25 + 12u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_EQ(Be32(png, 8), 13u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(Be32(png, 16), 720u);
  EXPECT_EQ(Be32(png, 20), 400u);
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 2);  // RGB
  // Every chunk's CRC covers its type and data; IDAT inflates back to the pixels.
  std::vector<uint8_t> raw(400 * (1 + 720 * 3));
  bool sawEnd = false;
  for (size_t at = 8; at < png.size();) {
    const uint32_t length = Be32(png, at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    EXPECT_EQ(Be32(png, at + 8 + length), crc32(0, &png[at + 4], length + 4)) << type;
    if (type == "IDAT") {
      // In: the room in raw; out: the bytes inflated. Each IDAT is inflated alone, so the encoder
      // must put the whole stream in one.
      uLongf size = raw.size();
      ASSERT_EQ(uncompress(raw.data(), &size, &png[at + 8], length), Z_OK);
      EXPECT_EQ(size, raw.size());
    }
    // Overwritten for each chunk, so it ends true only if IEND comes last.
    sawEnd = type == "IEND";
    at += 12 + length;
  }
  EXPECT_TRUE(sawEnd);
  for (auto [x, y] : {std::pair{0, 0}, {719, 399}, {100, 200}, {8, 15}, {9, 16}}) {
    // Rows are 2161 bytes, a filter byte and then 720 RGB triples. Nothing is unfiltered here, so
    // the comparison relies on filter type 0.
    const uint8_t* p = &raw[y * (1 + 720 * 3) + 1 + x * 3];
    EXPECT_EQ(uint32_t(p[0] << 16 | p[1] << 8 | p[2]), frame.at(x, y)) << x << "," << y;
  }
}

TEST(Png, ScreenPicturesForTheHeadlessRunner) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("doralu_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  pc::TextScreen screen;
  screen.cells[0][0] = {0xDB, 0x8C};  // blinking: pictures show it in its visible phase
  const std::string file = (dir / "shot.png").string();
  std::string error;
  EXPECT_TRUE(SaveScreenPng(file, screen, 0, error)) << error;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_TRUE(f);
  // A file above 65536 bytes would be cut here and fail the comparison.
  std::vector<uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  Font font;
  ASSERT_TRUE(LoadFontFile(kDefaultFontPath, font, error)) << error;
  Frame expected;
  RenderScreen(screen, font, {true, true}, expected);
  EXPECT_EQ(bytes, EncodePng(expected));
  // 0xDB is a solid block, so this dot has the foreground colour 0x0C, bright red.
  EXPECT_EQ(expected.at(4, 4), 0xFF5555u);

  std::filesystem::remove_all(dir);
}

// An icon: the cells' dots centred on a black square, then scaled by averaging.
TEST(Png, APartOfTheScreenMakesASquarePictureOfAnySize) {
  Frame frame;
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) frame.pixels[y * kFrameWidth + x] = 0x102030;
  frame.pixels[16 * kFrameWidth + 18] = 0xFFFFFF;  // the top left dot of the cell at 2,3

  const Picture same = PictureOf(frame, {2, 3, 1, 1, 16});  // 9 x 16 dots on a 16 square
  ASSERT_EQ(same.width, 16);
  ASSERT_EQ(same.height, 16);
  EXPECT_EQ(same.at(2, 0), 0u);  // padding: (16 - 9) / 2 = 3 black columns on the left
  EXPECT_EQ(same.at(3, 0), 0xFFFFFFu);
  EXPECT_EQ(same.at(4, 5), 0x102030u);
  EXPECT_EQ(same.at(11, 15), 0x102030u);
  EXPECT_EQ(same.at(12, 15), 0u);

  // Pixel (1,0) averages columns 2-3 of rows 0-1: two black, one white, one 0x102030. The + 2
  // rounds to nearest, giving red (255 + 16 + 2) / 4 = 68.
  const Picture half = PictureOf(frame, {2, 3, 1, 1, 8});  // each pixel the mean of 2 x 2
  ASSERT_EQ(half.width, 8);
  EXPECT_EQ(half.at(1, 0), (0u + 0xFFu + 0 + 0x10 + 2) / 4 << 16 |
                               (0u + 0xFF + 0 + 0x20 + 2) / 4 << 8 |
                               (0u + 0xFF + 0 + 0x30 + 2) / 4);
  EXPECT_EQ(half.at(3, 3), 0x102030u);

  const Picture twice = PictureOf(frame, {2, 3, 1, 1, 32});  // each dot twice over
  EXPECT_EQ(twice.at(6, 0), 0xFFFFFFu);
  EXPECT_EQ(twice.at(7, 1), 0xFFFFFFu);
  EXPECT_EQ(twice.at(8, 0), 0x102030u);

  // An empty part means the whole frame, unscaled and not squared.
  const Picture whole = PictureOf(frame, {});
  EXPECT_EQ(whole.width, kFrameWidth);
  EXPECT_EQ(whole.pixels, frame.pixels);
}

TEST(Png, AFileThatCannotBeWrittenIsReported) {
  const auto dir = std::filesystem::temp_directory_path() / "doralu_png_test_missing_dir";
  std::filesystem::remove_all(dir);
  std::string error;
  EXPECT_FALSE(WritePng((dir / "shot.png").string(), Frame{}, error));
  EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace frontends
