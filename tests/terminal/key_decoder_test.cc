#include "frontends/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace frontends {
namespace {

// Decodes a whole burst of bytes as it would arrive, the escape delay passed at its end.
std::vector<TerminalEvent> DecodeAll(std::string_view bytes,
                                     std::span<const KnownSequence> extra = {}) {
  std::vector<TerminalEvent> events;
  while (!bytes.empty()) {
    Decoded d = DecodeInput(bytes, false, extra);
    if (d.consumed == 0) d = DecodeInput(bytes, true, extra);
    if (d.consumed == 0) break;  // would loop: a decoder fault the test reports
    if (d.event.kind != TerminalEvent::Kind::Nothing) events.push_back(d.event);
    bytes.remove_prefix(d.consumed);
  }
  return events;
}

std::vector<uint16_t> KeyWords(std::string_view bytes) {
  std::vector<uint16_t> words;
  for (const TerminalEvent& e : DecodeAll(bytes)) {
    words.push_back(e.kind == TerminalEvent::Kind::Key ? e.keyWord : 0xFFFF);
  }
  return words;
}

TEST(KeyDecoder, BytesAndSequencesGiveThePcKeyWords) {
  struct Case {
    const char* what;
    std::string bytes;
    uint16_t word;
  };
  const Case cases[] = {
      {"letter", "y", 0x1579},
      {"capital", "N", 0x314E},
      {"digit", "5", 0x0635},
      {"space", " ", 0x3920},
      {"Enter (CR)", "\r", 0x1C0D},
      {"Enter (LF)", "\n", 0x1C0D},
      {"Tab", "\t", 0x0F09},
      {"Backspace (DEL)", "\x7f", 0x0E08},
      {"Backspace (BS)", "\x08", 0x0E08},
      {"Ctrl-A", "\x01", 0x1E01},
      {"Ctrl-Z", "\x1a", 0x2C1A},
      {"Esc alone", "\x1b", 0x011B},
      {"CP437 letter", "\xc3\xa0", 0x0085},    // à: no Alt form
      {"CP437 fraction", "\xc2\xbd", 0x00AB},  // ½: no Alt form
      // xterm, normal and application cursor mode
      {"Up", "\x1b[A", 0x4800},
      {"Down", "\x1bOB", 0x5000},
      {"Right", "\x1b[C", 0x4D00},
      {"Left", "\x1bOD", 0x4B00},
      {"Home", "\x1b[H", 0x4700},
      {"End", "\x1bOF", 0x4F00},
      {"Home (vt220)", "\x1b[1~", 0x4700},
      {"End (vt220)", "\x1b[4~", 0x4F00},
      {"Ins", "\x1b[2~", 0x5200},
      {"Del", "\x1b[3~", 0x5300},
      {"PgUp", "\x1b[5~", 0x4900},
      {"PgDn", "\x1b[6~", 0x5100},
      {"F1", "\x1bOP", 0x3B00},
      {"F4", "\x1bOS", 0x3E00},
      {"F5", "\x1b[15~", 0x3F00},
      {"F6", "\x1b[17~", 0x4000},
      {"F10", "\x1b[21~", 0x4400},
      {"F11", "\x1b[23~", 0x8500},
      {"F12", "\x1b[24~", 0x8600},
      {"Shift-Tab", "\x1b[Z", 0x0F00},
      // modifiers
      {"Ctrl-Left", "\x1b[1;5D", 0x7300},
      {"Ctrl-Right", "\x1b[1;5C", 0x7400},
      {"Alt-Up", "\x1b[1;3A", 0x9800},
      {"Shift-F1", "\x1b[1;2P", 0x5400},
      {"Ctrl-F2", "\x1b[1;5Q", 0x5F00},
      {"Alt-F10", "\x1b[21;3~", 0x7100},
      {"Ctrl-PgUp", "\x1b[5;5~", 0x8400},
      {"Ctrl-Del", "\x1b[3;5~", 0x9300},
      // the Linux console and rxvt, whatever TERM says
      {"Linux F1", "\x1b[[A", 0x3B00},
      {"Linux F5", "\x1b[[E", 0x3F00},
      {"rxvt F1", "\x1b[11~", 0x3B00},
      {"rxvt F4", "\x1b[14~", 0x3E00},
      {"rxvt Home", "\x1b[7~", 0x4700},
      {"rxvt End", "\x1b[8~", 0x4F00},
      {"rxvt Ctrl-Up", "\x1bOa", 0x8D00},
      {"rxvt Shift-Down", "\x1b[b", 0x5000},
      {"rxvt Ctrl-Ins", "\x1b[2^", 0x9200},
      {"rxvt Shift-Del", "\x1b[3$", 0x5300},
      // the keypad in application mode
      {"keypad Enter", "\x1bOM", 0x1C0D},
      {"keypad 7", "\x1bOw", 0x4737},
      {"keypad -", "\x1bOm", 0x4A2D},
      // Alt by Esc prefix; the number row stands for the function keys
      {"Alt-x", "\x1bx", 0x2D00},
      {"Alt-Q", "\x1bQ", 0x1000},
      {"Alt-1 as F1",
       "\x1b"
       "1",
       0x3B00},
      {"Alt-2 as F2",
       "\x1b"
       "2",
       0x3C00},
      {"Alt-0 as F10",
       "\x1b"
       "0",
       0x4400},
      {"Alt-Enter", "\x1b\r", 0x1C00},
      {"Alt-Backspace", "\x1b\x7f", 0x0E00},
      {"Alt-O after the delay", "\x1bO", 0x1800},
      {"Alt with a cursor key", "\x1b\x1b[A", 0x9800},
      // the kitty keyboard protocol, as tmux's extended keys send it
      {"CSI u Esc", "\x1b[27u", 0x011B},
      {"CSI u Ctrl-Enter", "\x1b[13;5u", 0x1C0A},
      {"CSI u Alt-a", "\x1b[97;3u", 0x1E00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyWords(c.bytes), std::vector<uint16_t>{c.word}) << c.what;
  }
}

// Stock xterm sends Alt with a key by setting bit 7 of its character: UTF-8 encoded under a
// UTF-8 locale, the bare byte otherwise.
TEST(KeyDecoder, EightBitAltFormsAreAltKeysNotCharacters) {
  struct Case {
    const char* what;
    std::string utf8, raw;
    uint16_t word;
  };
  const Case cases[] = {
      {"Alt-1 as F1", "\xc2\xb1", "\xb1", 0x3B00}, {"Alt-2 as F2", "\xc2\xb2", "\xb2", 0x3C00},
      {"Alt-9 as F9", "\xc2\xb9", "\xb9", 0x4300}, {"Alt-0 as F10", "\xc2\xb0", "\xb0", 0x4400},
      {"Alt-a", "\xc3\xa1", "\xe1", 0x1E00},       {"Alt-z", "\xc3\xba", "\xfa", 0x2C00},
      {"Alt-S", "\xc3\x93", "\xd3", 0x1F00},       {"Alt-X", "\xc3\x98", "\xd8", 0x2D00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyWords(c.utf8), std::vector<uint16_t>{c.word}) << c.what << " (UTF-8)";
    const Decoded raw = DecodeInput(c.raw, false, {}, false);
    EXPECT_EQ(raw.consumed, 1u) << c.what;
    EXPECT_EQ(raw.event.keyWord, c.word) << c.what << " (8-bit byte)";
  }
  // Without UTF-8 the other bytes above 7Fh are Latin-1 characters, each on its own.
  EXPECT_EQ(DecodeInput("\xe0x", false, {}, false).event.keyWord, 0x0085);  // à
  EXPECT_EQ(DecodeInput("\xe0x", false, {}, false).consumed, 1u);
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWholeNeverEscPlusLetters) {
  const char* unknown[] = {
      "\x1b[99~",        // no such key number
      "\x1b[1;5X",       // unknown final
      "\x1b[>0;95;0c",   // a secondary answer
      "\x1b[I",          // focus in
      "\x1b[200~",       // bracketed paste start
      "\x1bOz",          // unknown SS3
      "\x1b[[Z",         // unknown Linux-console form
      "\x1b[<64;10;5M",  // mouse wheel
      "\x1b[1;2;3;4;5;6;7;8q",
  };
  for (const char* bytes : unknown) {
    EXPECT_TRUE(DecodeAll(bytes).empty()) << testing::PrintToString(std::string(bytes));
  }
  // What follows a swallowed sequence is decoded as itself.
  EXPECT_EQ(KeyWords("\x1b[99~y\x1b[Ax"), (std::vector<uint16_t>{0x1579, 0x4800, 0x2D78}));
}

// The terminal's answers to the colour questions are replies whenever they come, among keys,
// split over reads or late: never Alt-P, 1, +, r and a spin.
TEST(KeyDecoder, TheTerminalsRepliesAreNeverKeys) {
  const std::string replies[] = {
      "\x1bP1+r524742=38\x1b\\",                 // XTGETTCAP: RGB=8
      "\x1bP0+r5463\x1b\\",                      // an unknown capability
      "\x1bP1$r0;48:2::1:2:3m\x1b\\",            // DECRQSS of the background
      "\x1bP1+r636F6C6F7273=323536\x07",         // ended by BEL
      "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",  // device attributes
  };
  for (const std::string& reply : replies) {
    const std::vector<TerminalEvent> events = DecodeAll("y" + reply + "x");
    ASSERT_EQ(events.size(), 3u) << testing::PrintToString(reply);
    EXPECT_EQ(events[0].keyWord, 0x1579);
    EXPECT_EQ(events[1].kind, TerminalEvent::Kind::Reply);
    EXPECT_EQ(events[1].reply, reply);
    EXPECT_EQ(events[2].keyWord, 0x2D78);
  }
  // A reply cut by the read waits for its end, even after the escape delay.
  const std::string reply = replies[0];
  for (size_t cut = 5; cut < reply.size(); ++cut) {
    EXPECT_EQ(DecodeInput(reply.substr(0, cut), true).consumed, 0u) << cut;
  }
  // What only starts like one is Alt with a letter once the delay passed, as typed.
  EXPECT_EQ(KeyWords("\x1bP"), std::vector<uint16_t>{0x1900});
  EXPECT_EQ(KeyWords("\x1bP1"), (std::vector<uint16_t>{0x1900, 0x0231}));
  EXPECT_EQ(DecodeInput("\x1bP1+", false).consumed, 0u);
  // No end in a kilobyte: no reply, dropped rather than typed.
  const Decoded endless = DecodeInput("\x1bP1+r" + std::string(1100, 'A'), true);
  EXPECT_EQ(endless.consumed, 1105u);
  EXPECT_EQ(endless.event.kind, TerminalEvent::Kind::Nothing);
}

TEST(KeyDecoder, AnUnfinishedSequenceWaitsForMoreUntilTheEscapeDelayPasses) {
  for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1b[[", "\x1b[<0;1",
                             "\x1b[M ", "\xc3"}) {
    EXPECT_EQ(DecodeInput(prefix, false).consumed, 0u) << testing::PrintToString(prefix);
  }
  // Once the delay passed, a broken-off sequence is dropped, not typed.
  const Decoded broken = DecodeInput("\x1b[1;5", true);
  EXPECT_EQ(broken.consumed, 5u);
  EXPECT_EQ(broken.event.kind, TerminalEvent::Kind::Nothing);
  // A control byte breaks a sequence off; the byte itself counts.
  EXPECT_EQ(KeyWords("\x1b[1\r"), std::vector<uint16_t>{0x1C0D});
}

TEST(KeyDecoder, MouseReportsKeepPressDragAndReleaseApart) {
  using A = MouseReport::Action;
  struct Case {
    const char* what;
    std::string bytes;
    MouseReport report;
  };
  const Case cases[] = {
      {"SGR left press", "\x1b[<0;10;5M", {A::Press, 0, 4, 9}},
      {"SGR left drag", "\x1b[<32;11;5M", {A::Motion, 0, 4, 10}},
      {"SGR left release", "\x1b[<0;11;5m", {A::Release, 0, 4, 10}},
      {"SGR right press", "\x1b[<2;80;25M", {A::Press, 2, 24, 79}},
      {"SGR with Ctrl held", "\x1b[<16;1;1M", {A::Press, 0, 0, 0}},
      {"old press",
       std::string("\x1b[M") + char(32) + char(33 + 9) + char(33 + 4),
       {A::Press, 0, 4, 9}},
      {"old release",
       std::string("\x1b[M") + char(35) + char(33) + char(33),
       {A::Release, 3, 0, 0}},
      {"old right drag",
       std::string("\x1b[M") + char(32 + 32 + 2) + char(40) + char(40),
       {A::Motion, 2, 7, 7}},
  };
  for (const Case& c : cases) {
    const auto events = DecodeAll(c.bytes);
    ASSERT_EQ(events.size(), 1u) << c.what;
    EXPECT_EQ(events[0].kind, TerminalEvent::Kind::Mouse) << c.what;
    EXPECT_EQ(events[0].mouse, c.report) << c.what;
  }
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
  const std::vector<KnownSequence> extra = {{"\x1b[11~", 0x4400}, {"\x1b[G", 0x4C00}};
  const auto events = DecodeAll("\x1b[11~\x1b[G\x1b[12~", extra);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].keyWord, 0x4400);
  EXPECT_EQ(events[1].keyWord, 0x4C00);
  EXPECT_EQ(events[2].keyWord, 0x3C00);
}

}  // namespace
}  // namespace frontends
