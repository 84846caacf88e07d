// Blocks of memory (Machine::ReadBlock, WriteBlock, MoveBlock, FillBlock) leave memory as the
// byte-at-a-time accesses they stand for, on every adapter's memory map: across a mirror's edge,
// into memory the card lacks, through the BIOS data area and over the end of the 1 MiB; and a
// block that changes video memory counts as a change of the screen.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_test_support.h"

namespace pc::testing {
namespace {

constexpr Adapter kAdapters[] = {Adapter::Mda, Adapter::Hercules, Adapter::Cga, Adapter::EgaMono,
                                 Adapter::Ega, Adapter::VgaMono,  Adapter::Vga};

// Every byte a block can reach, as the program reads it.
std::vector<uint8_t> Seen(Machine& m, uint32_t from, uint32_t to) {
  std::vector<uint8_t> bytes;
  for (uint32_t a = from; a < to; ++a) bytes.push_back(m.ReadByte(a & 0xFFFFF));
  return bytes;
}

// A pattern the moves carry, through the program's own writes.
void Scatter(Machine& m, uint32_t from, uint32_t to) {
  for (uint32_t a = from; a < to; ++a) m.WriteByte(a & 0xFFFFF, static_cast<uint8_t>(a * 7 + 3));
}

struct Place {
  const char* name;
  uint32_t at;
};
constexpr Place kPlaces[] = {
    {"colour page 0", 0xB8000},        {"monochrome page 0", 0xB0000},
    {"an MDA mirror's edge", 0xB0FF8}, {"the halves' edge", 0xB7FF8},
    {"a CGA mirror's edge", 0xBBFF8},  {"the end of video memory", 0xBFFF8},
    {"the BIOS data area", 0x4F8},     {"the end of the 1 MiB", 0xFFFF8},
};

TEST(Blocks, LeaveMemoryAsTheBytesOneAtATimeWould) {
  for (const Adapter adapter : kAdapters) {
    for (const Place& place : kPlaces) {
      SCOPED_TRACE(std::string(AdapterTraitsOf(adapter).name) + ", " + place.name);
      MachineConfig config;
      config.adapter = adapter;
      Machine blocks(config), bytes(config);
      const uint32_t from = place.at - 40, to = place.at + 40;
      Scatter(blocks, from, to);
      Scatter(bytes, from, to);

      // Reading: the block gives what the reads give.
      std::vector<uint8_t> read(16);
      blocks.ReadBlock(place.at, read);
      for (uint32_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], bytes.ReadByte((place.at + i) & 0xFFFFF)) << i;

      // Writing 16 bytes.
      const std::vector<uint8_t> written = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
      blocks.WriteBlock(place.at, written);
      for (uint32_t i = 0; i < written.size(); ++i)
        bytes.WriteByte((place.at + i) & 0xFFFFF, written[i]);
      EXPECT_EQ(Seen(blocks, from, to), Seen(bytes, from, to)) << "write";

      // Two rows of 6 bytes, 10 apart, 12 bytes on: the first lands on the second.
      std::vector<uint8_t> held;
      for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t i = 0; i < 6; ++i)
          held.push_back(bytes.ReadByte((place.at + row * 10 + i) & 0xFFFFF));
      blocks.MoveBlock(place.at, place.at + 12, 6, 2, 10);
      for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t i = 0; i < 6; ++i)
          bytes.WriteByte((place.at + 12 + row * 10 + i) & 0xFFFFF, held[row * 6 + i]);
      EXPECT_EQ(Seen(blocks, from, to), Seen(bytes, from, to)) << "move";

      // And back down by 12: the second lands on the first.
      held.clear();
      for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t i = 0; i < 6; ++i)
          held.push_back(bytes.ReadByte((place.at + 20 + row * 10 + i) & 0xFFFFF));
      blocks.MoveBlock(place.at + 20, place.at + 8, 6, 2, 10);
      for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t i = 0; i < 6; ++i)
          bytes.WriteByte((place.at + 8 + row * 10 + i) & 0xFFFFF, held[row * 6 + i]);
      EXPECT_EQ(Seen(blocks, from, to), Seen(bytes, from, to)) << "move down";

      // Within one row, by 3 bytes.
      held.clear();
      for (uint32_t i = 0; i < 12; ++i) held.push_back(bytes.ReadByte((place.at + i) & 0xFFFFF));
      blocks.MoveBlock(place.at, place.at - 3, 12);
      for (uint32_t i = 0; i < 12; ++i) bytes.WriteByte((place.at - 3 + i) & 0xFFFFF, held[i]);
      EXPECT_EQ(Seen(blocks, from, to), Seen(bytes, from, to)) << "move within a row";

      // Three rows of a word, 8 apart.
      blocks.FillBlock(place.at - 20, 0x4EB0, 6, 3, 8);
      for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t i = 0; i < 6; ++i)
          bytes.WriteByte((place.at - 20 + row * 8 + i) & 0xFFFFF, (i & 1) ? 0x4E : 0xB0);
      EXPECT_EQ(Seen(blocks, from, to), Seen(bytes, from, to)) << "fill";
    }
  }
}

// Rows of every length a screen routine's few cells take, and the first lengths beyond: each
// copied or filled in parts of its own size, rows moving up or down past each other.
TEST(Blocks, RowsOfEveryFewCellsLengthLeaveMemoryAsTheBytesWould) {
  constexpr uint32_t kAt = 0xB8000 + 800, kStride = 20, kRows = 3;
  for (uint32_t bytes = 1; bytes <= 19; ++bytes) {
    for (const int32_t shift : {int32_t{kStride}, -int32_t{kStride}, 2 * int32_t{kStride} + 1}) {
      SCOPED_TRACE(std::to_string(bytes) + " bytes a row, moved by " + std::to_string(shift));
      Machine blocks, one;
      const uint32_t from = kAt - 100, to = kAt + 160;
      Scatter(blocks, from, to);
      Scatter(one, from, to);
      const uint32_t target = kAt + static_cast<uint32_t>(shift);
      blocks.MoveBlock(kAt, target, bytes, kRows, kStride);
      std::vector<uint8_t> held;
      for (uint32_t row = 0; row < kRows; ++row)
        for (uint32_t i = 0; i < bytes; ++i) held.push_back(one.ReadByte(kAt + row * kStride + i));
      for (uint32_t row = 0; row < kRows; ++row)
        for (uint32_t i = 0; i < bytes; ++i)
          one.WriteByte(target + row * kStride + i, held[row * bytes + i]);
      EXPECT_EQ(Seen(blocks, from, to), Seen(one, from, to)) << "move";

      blocks.FillBlock(kAt + 1, 0x1F2E, bytes, kRows, kStride);
      for (uint32_t row = 0; row < kRows; ++row)
        for (uint32_t i = 0; i < bytes; ++i)
          one.WriteByte(kAt + 1 + row * kStride + i, (i & 1) ? 0x1F : 0x2E);
      EXPECT_EQ(Seen(blocks, from, to), Seen(one, from, to)) << "fill";
    }
  }
}

TEST(Blocks, AChangeOfVideoMemoryIsAChangeOfTheScreenAndNothingElseIs) {
  Machine machine;
  struct Case {
    const char* name;
    void (*block)(Machine& m, uint32_t at);
    uint32_t at;
    bool changes;
  } cases[] = {
      {"write",
       [](Machine& m, uint32_t at) {
         m.WriteBlock(at, std::vector<uint8_t>{'A', 0x1E});
       },
       0xB8000, true},
      {"move", [](Machine& m, uint32_t at) { m.MoveBlock(at, at + 160, 4, 2, 160); }, 0xB8000,
       true},
      {"fill", [](Machine& m, uint32_t at) { m.FillBlock(at, 0x0720, 4, 2, 160); }, 0xB8000, true},
      {"read",
       [](Machine& m, uint32_t at) {
         std::vector<uint8_t> out(4);
         m.ReadBlock(at, out);
       },
       0xB8000, false},
      {"an empty write", [](Machine& m, uint32_t at) { m.WriteBlock(at, {}); }, 0xB8000, false},
      {"memory the card lacks", [](Machine& m, uint32_t at) { m.FillBlock(at, 0x0720, 4); },
       0xB0000, false},
      {"the program's data", [](Machine& m, uint32_t at) { m.FillBlock(at, 0x0720, 4); }, 0x20000,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t version = machine.screenVersion();
    c.block(machine, c.at);
    EXPECT_EQ(machine.screenVersion() != version, c.changes);
  }
}

}  // namespace
}  // namespace pc::testing
