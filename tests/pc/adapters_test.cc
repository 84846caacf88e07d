// The seven display adapters as a program probes them: the CRT port byte, the Hercules status
// bit, the VGA and EGA BIOS answers, the memory tests at B000h and B800h and the equipment word.
// A probe written the way period programs wrote it reaches each of the seven display classes.

#include "pc_test_support.h"

namespace pc::testing {
namespace {

bool MemoryAnswers(Machine& m, uint16_t segment, uint16_t offset) {
  uint16_t saved = m.PeekWord(segment, offset);
  m.PokeWord(segment, offset, 0x55AA);
  bool ok = m.PeekWord(segment, offset) == 0x55AA;
  m.PokeWord(segment, offset, saved);
  return ok;
}

bool StatusBit7Toggles(Machine& m, int reads) {
  uint8_t first = m.In(0x3BA) & 0x80;
  for (int i = 0; i < reads; ++i)
    if ((m.In(0x3BA) & 0x80) != first) return true;
  return false;
}

int ProbeClass(Machine& m) {
  bool mono = m.Peek(0x40, 0x63) == 0xB4;
  if (mono && StatusBit7Toggles(m, 32768)) return 2;
  Regs dcc = Call(m, 0x10, 0x1A00);
  if (dcc.al() == 0x1A && dcc.bl() == 7) return 6;
  if (dcc.al() == 0x1A && dcc.bl() == 8) return 7;
  Regs ega = Call(m, 0x10, 0x1200, 0x0010);
  if (ega.bl() != 0x10 && (ega.cl() & 6) != 6) return ega.bh() == 0 ? 5 : 4;
  return mono ? 1 : 3;
}

struct AdapterCase {
  Adapter adapter;
  int displayClass;
  uint8_t crtByte;
  bool b000, b800;  // memory answers at B000:0FA0 and B800:0FA0
  bool hercules;    // 3BAh bit 7 toggles; B000:7FFE answers
  bool egaBios, vgaBios;
  uint16_t equipmentVideo;  // bits 4-5 of the equipment word
};

const AdapterCase kAdapters[] = {
    {Adapter::Mda, 1, 0xB4, true, false, false, false, false, 3},
    {Adapter::Hercules, 2, 0xB4, true, false, true, false, false, 3},
    {Adapter::Cga, 3, 0xD4, false, true, false, false, false, 2},
    {Adapter::EgaMono, 4, 0xB4, true, false, false, true, false, 3},
    {Adapter::Ega, 5, 0xD4, false, true, false, true, false, 2},
    {Adapter::VgaMono, 6, 0xB4, true, false, false, true, true, 3},
    {Adapter::Vga, 7, 0xD4, false, true, false, true, true, 2},
};

TEST(Adapters, EachAnswersItsProbesAsThatCardDoes) {
  for (const auto& c : kAdapters) {
    SCOPED_TRACE(c.displayClass);
    MachineConfig config;
    config.adapter = c.adapter;
    Machine m(config);
    EXPECT_EQ(m.Peek(0x40, 0x63), c.crtByte);
    EXPECT_EQ((m.PeekWord(0x40, 0x10) >> 4) & 3, c.equipmentVideo);
    EXPECT_EQ(MemoryAnswers(m, 0xB000, 0x0FA0), c.b000);
    EXPECT_EQ(MemoryAnswers(m, 0xB800, 0x0FA0), c.b800);
    EXPECT_EQ(StatusBit7Toggles(m, 16384), c.hercules);
    if (c.hercules) {
      EXPECT_TRUE(MemoryAnswers(m, 0xB000, 0x7FFE));
    }
    Regs ega = Call(m, 0x10, 0x1200, 0x0010);
    EXPECT_EQ(ega.bl() != 0x10, c.egaBios);
    Regs dcc = Call(m, 0x10, 0x1A00);
    EXPECT_EQ(dcc.al() == 0x1A, c.vgaBios);
    Regs font = Call(m, 0x10, 0x1130, 0, 0, 0x00FF);
    EXPECT_EQ(font.dl(), c.egaBios ? 24 : 0xFF);
    Regs mode = Call(m, 0x10, 0x0F00);
    EXPECT_EQ(mode.al(), c.equipmentVideo == 3 ? 7 : 3);
    EXPECT_EQ(mode.ah(), 80);
    EXPECT_EQ(ProbeClass(m), c.displayClass);
    EXPECT_EQ(Shot(m).adapter, c.adapter);
  }
}

TEST(Adapters, ColourStatusPortShowsRetraceOnlyOnColourCards) {
  for (const auto& c : kAdapters) {
    MachineConfig config;
    config.adapter = c.adapter;
    Machine m(config);
    bool sawZero = false, sawOne = false;
    for (int i = 0; i < 200; ++i) (m.In(0x3DA) & 1 ? sawOne : sawZero) = true;
    bool colour = c.equipmentVideo == 2;
    EXPECT_EQ(sawZero && sawOne, colour) << c.displayClass;
  }
}

TEST(Adapters, EgaMemorySizeAndSwitchesComeFromTheConfiguration) {
  MachineConfig config;
  config.adapter = Adapter::Ega;
  config.egaMemoryKB = 128;
  Machine m(config);
  Regs ega = Call(m, 0x10, 0x1200, 0x0010);
  EXPECT_EQ((ega.bl() + 1) * 64, 128);
  EXPECT_EQ(ega.bh(), 0);
}

// Blinking is switched off on the mode control port of the older cards and through the BIOS
// (AX = 1003h) on EGA and VGA; each card ignores the other way.
TEST(Adapters, BlinkIsSwitchedWhereTheCardSwitchesIt) {
  struct Case {
    Adapter adapter;
    uint16_t modePort;  // 0: none
    bool bios;
  } cases[] = {{Adapter::Mda, 0x3B8, false}, {Adapter::Hercules, 0x3B8, false},
               {Adapter::Cga, 0x3D8, false}, {Adapter::EgaMono, 0, true},
               {Adapter::Ega, 0, true},      {Adapter::VgaMono, 0, true},
               {Adapter::Vga, 0, true}};
  for (const auto& c : cases) {
    MachineConfig config;
    config.adapter = c.adapter;
    Machine m(config);
    SCOPED_TRACE(static_cast<int>(c.adapter));
    m.Out(0x3D8, 0x09);  // 80 columns, video on, blink off
    m.Out(0x3B8, 0x09);
    EXPECT_EQ(Shot(m).blinkEnabled, c.modePort == 0);
    m.Out(0x3D8, 0x29);
    m.Out(0x3B8, 0x29);
    Call(m, 0x10, 0x1003, 0x0000);  // bright backgrounds
    EXPECT_EQ(Shot(m).blinkEnabled, !c.bios);
    EXPECT_EQ((m.Peek(0x40, 0x65) & 0x20) != 0, !c.bios);
  }
}

TEST(Adapters, MonochromeMemoryIsMirroredAndColourMemoryAbsent) {
  MachineConfig config;
  config.adapter = Adapter::Mda;
  Machine m(config);
  m.Poke(0xB000, 0x0010, 'M');
  EXPECT_EQ(m.Peek(0xB000, 0x1010), 'M');  // 4 KB repeated through the 32 KB window
  expectCell(Shot(m), 1, 9, 'M', 0x07);
  EXPECT_EQ(m.Peek(0xB800, 0x0000), 0xFF);
  Call(m, 0x10, 0x0003);  // a mode this card cannot show
  EXPECT_EQ(m.Peek(0x40, 0x49), 7);
}

TEST(Adapters, HerculesUpperPageNeedsTheConfigurationSwitch) {
  MachineConfig config;
  config.adapter = Adapter::Hercules;
  Machine m(config);
  EXPECT_FALSE(MemoryAnswers(m, 0xB800, 0x0000));
  m.Out(0x3BF, 0x03);
  EXPECT_TRUE(MemoryAnswers(m, 0xB800, 0x0000));
}

}  // namespace
}  // namespace pc::testing
