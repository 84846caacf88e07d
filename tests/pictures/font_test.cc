/*
 * Builds PSF console fonts byte by byte, in both versions of the format, and checks how they are
 * parsed into 256 glyphs of 8 x 16 dots. The builders derive each glyph byte from its glyph and
 * row number, so one compared byte tells whether the parser found the right offset. Further tests
 * cover fonts whose Unicode table reorders the glyphs, and input that must be refused with a
 * message naming the reason. The file tests go through LoadFontFile, with plain and gzip files in
 * a temporary directory and with the font installed on the system.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "frontends/common/cp437.h"
#include "frontends/pictures/psf_font.h"

namespace frontends {
namespace {

// The four-byte header holds the magic, a mode whose bit 0 means 512 glyphs, and the height, which
// is also the bytes per glyph. Row bytes are g + line modulo 256.
std::vector<uint8_t> Psf1(int glyphs, int height) {
  std::vector<uint8_t> b = {0x36, 0x04, uint8_t(glyphs == 512 ? 1 : 0), uint8_t(height)};
  for (int g = 0; g < glyphs; ++g)
    for (int line = 0; line < height; ++line) b.push_back(uint8_t(g + line));
  return b;
}

// Least significant byte first, as PSF2 stores its header fields.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The magic and seven words make 32 bytes; a larger headerSize is filled with EEh, so a parser
// that assumed 32 would read EEh as glyph data. A row takes whole bytes: width 8 needs one, width
// 9 two.
std::vector<uint8_t> Psf2(uint32_t glyphs, uint32_t height, uint32_t width, uint32_t headerSize) {
  std::vector<uint8_t> b = {0x72, 0xB5, 0x4A, 0x86};
  const uint32_t rowBytes = (width + 7) / 8;
  for (uint32_t v : {0u, headerSize, 1u, glyphs, height * rowBytes, height, width}) Put32(b, v);
  b.resize(headerSize, 0xEE);
  for (uint32_t g = 0; g < glyphs; ++g)
    for (uint32_t i = 0; i < height * rowBytes; ++i) b.push_back(uint8_t(255 - g - i));
  b.insert(b.end(), {0x41, 0x00, 0xFF});  // a Unicode table entry, to be ignored
  return b;
}

TEST(PsfFont, ParsesBothVersions) {
  Font f;
  std::string error;
  ASSERT_TRUE(ParsePsf(Psf1(256, 16), f, error)) << error;
  EXPECT_EQ(f.glyphs[0xC4][3], 0xC7);
  // Of 512 glyphs the first 256 are kept; the last of them ends in 255 + 15 = 270, stored as 14.
  ASSERT_TRUE(ParsePsf(Psf1(512, 16), f, error)) << error;
  EXPECT_EQ(f.glyphs[255][15], uint8_t(255 + 15));
  ASSERT_TRUE(ParsePsf(Psf2(256, 16, 8, 32), f, error)) << error;
  EXPECT_EQ(f.glyphs[1][2], 255 - 1 - 2);
  ASSERT_TRUE(ParsePsf(Psf2(300, 16, 8, 40), f, error)) << error;  // longer header
  EXPECT_EQ(f.glyphs[0][0], 255);
}

TEST(PsfFont, AUnicodeTablePlacesTheGlyphsOnCodePage437) {
  // Glyphs stored in reverse order, each glyph's first row its own index; the table says that
  // glyph g shows the character that code page 437 has at 255 - g.
  std::vector<uint8_t> psf2 = Psf2(256, 16, 8, 32);
  // Drops the builder's own table bytes, leaving header and glyphs, so that the full table can
  // follow.
  psf2.resize(32 + 256 * 16);
  // Mode 02h says that a Unicode table follows the glyphs.
  std::vector<uint8_t> psf1 = {0x36, 0x04, 0x02, 16};
  for (int g = 0; g < 256; ++g) {
    psf2[32 + g * 16] = uint8_t(g);
    psf1.push_back(uint8_t(g));
    psf1.insert(psf1.end(), 15, 0);
  }
  for (int g = 0; g < 256; ++g) {
    const char32_t u = kCp437ToUnicode[255 - g];
    // PSF2: UTF-8, a combining sequence that must not count, then the end mark.
    if (u < 0x80) {
      psf2.push_back(uint8_t(u));
    } else if (u < 0x800) {
      psf2.insert(psf2.end(), {uint8_t(0xC0 | u >> 6), uint8_t(0x80 | (u & 0x3F))});
    } else {
      psf2.insert(psf2.end(), {uint8_t(0xE0 | u >> 12), uint8_t(0x80 | ((u >> 6) & 0x3F)),
                               uint8_t(0x80 | (u & 0x3F))});
    }
    // FEh opens a sequence. If its 'x' counted as a character of its own, every glyph would claim
    // 78h, which is why 78h is among the codes checked below.
    psf2.insert(psf2.end(), {0xFE, 'x', 0xFF});
    // PSF1 keeps its table in 16-bit words, low byte first, and ends each glyph's entry with
    // FFFFh.
    psf1.insert(psf1.end(), {uint8_t(u), uint8_t(u >> 8), 0xFF, 0xFF});
  }
  for (const auto* bytes : {&psf2, &psf1}) {
    Font f;
    std::string error;
    ASSERT_TRUE(ParsePsf(*bytes, f, error)) << error;
    for (int c : {0x01, 0x41, 0x78, 0xB0, 0xC4, 0xDB, 0xFB}) {
      // Code 41h must show glyph 190, whose first row holds 190 = 255 - 65.
      EXPECT_EQ(f.glyphs[c][0], 255 - c) << c;
    }
  }
}

TEST(PsfFont, RejectsWhatItCannotShow) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {{}, "not a PSF"},
      {{'h', 'e', 'l', 'l', 'o'}, "not a PSF"},
      {Psf1(256, 14), "8 x 16"},
      {Psf2(256, 16, 9, 32), "8 x 16"},
      {Psf2(128, 16, 8, 32), "256"},
  };
  std::vector<uint8_t> cut = Psf1(256, 16);
  // The whole font is 4 + 256 x 16 = 4100 bytes, so the header is intact and the glyphs end early.
  cut.resize(2000);
  Font f;
  std::string error;
  for (const Case& c : cases) {
    EXPECT_FALSE(ParsePsf(c.bytes, f, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::vector<uint8_t> hugeHeader = Psf2(256, 16, 8, 32);
  // The header size is the little-endian word at bytes 8 to 11, so byte 10 adds FF0000h to the 20h
  // there, far beyond the end of the data.
  hugeHeader[10] = 0xFF;  // header size 0xFF0020
  EXPECT_FALSE(ParsePsf(hugeHeader, f, error));
  EXPECT_NE(error.find("header"), std::string::npos) << error;
  EXPECT_FALSE(ParsePsf(cut, f, error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

// Gives each test a directory named after the test and the random seed, so the tests of this
// fixture don't share files, and removes it with its contents afterwards.
class FontFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("doralu_font_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(FontFile, ReadsGzipAndPlainFiles) {
  const std::vector<uint8_t> psf = Psf1(256, 16);
  const std::string gz = (dir_ / "f.psf.gz").string(), plain = (dir_ / "f.psf").string();
  gzFile out = gzopen(gz.c_str(), "wb");
  gzwrite(out, psf.data(), unsigned(psf.size()));
  // Closing writes out what zlib still buffers; the file is complete only after this.
  gzclose(out);
  std::FILE* p = std::fopen(plain.c_str(), "wb");
  std::fwrite(psf.data(), 1, psf.size(), p);
  std::fclose(p);
  for (const std::string& path : {gz, plain}) {
    Font f;
    std::string error;
    ASSERT_TRUE(LoadFontFile(path, f, error)) << error;
    EXPECT_EQ(f.glyphs[0x41][1], 0x42);
  }
}

TEST_F(FontFile, MissingFileNamesThePackage) {
  Font f;
  std::string error;
  EXPECT_FALSE(LoadFontFile((dir_ / "none.psf.gz").string(), f, error));
  EXPECT_NE(error.find("console-data"), std::string::npos) << error;
}

// Needs the font package installed, as it reads the real default path. It checks characters whose
// shape is known in advance; the horizontal line may lie in row 7 or 8.
TEST(PcFont, TheInstalledFontIsInCodePage437Order) {
  Font f;
  std::string error;
  ASSERT_TRUE(LoadFontFile(kDefaultFontPath, f, error)) << error;
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(f.glyphs[0x20][line], 0);     // space
    EXPECT_EQ(f.glyphs[0xDB][line], 0xFF);  // full block
  }
  EXPECT_EQ(f.glyphs[0xDC][15], 0xFF);  // lower half block
  EXPECT_EQ(f.glyphs[0xDC][0], 0);
  EXPECT_NE(f.glyphs[0xC4][8] | f.glyphs[0xC4][7], 0);  // the horizontal line
}

}  // namespace
}  // namespace frontends
