/*
 * Drives LoadOrCreateSetupFile down its two paths, chosen by whether ZEL.DAT is in the current
 * directory. Without the file, the call must show a timed notice, write the display's defaults and
 * load them; with one, it must take the values from the file and leave its bytes alone. A
 * SetupFileRig is built for each case, so its directory starts empty, and a test of reading has to
 * put ZEL.DAT there before the call. CheckRead compares the resulting Game fields with a table
 * row, while the junk test asks only that the numbers stay in range.
 */
#include "setup_file/setup_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "setup_file/setup_file_rig.h"
#include "state/message_window.h"
#include "support/headless_game.h"

namespace doralu {
namespace {

using testing::SetupFileRig;

// The files the game writes with each kind of display's defaults.
const std::string kColorFile = testing::SetupFileText{}.Bytes();
const std::string kMonoFile = testing::MonoSetupFileText().Bytes();

// The list must not be longer than SetupValues, since std::copy checks no bounds. Entries past the
// end of the list keep their default-constructed value.
SetupValues Texts(std::initializer_list<std::string> values) {
  SetupValues texts;
  std::copy(values.begin(), values.end(), texts.begin());
  return texts;
}

const SetupValues kColorDefaults =
    Texts({"On", "Red", "Gold", "Gold", "Num", "Down", "One", "One", "50"});
// The 0xFB mark sits in the third text, index 2, which is why the monochrome cases expect
// hiLiteFlags[2] to be 8 and the colour cases expect 0.
const SetupValues kMonoDefaults =
    Texts({"On", "Mono", "Mono \xFB", "Mono", "Num", "Down", "One", "One", "50"});

TEST(CreateSetupFile, WritesTheDisplaysDefaultsAfterTheNotice) {
  struct Case {
    pc::Adapter adapter;
    const std::string& bytes;
    const SetupValues& texts;
    int bell, title, trim;
    int titleHiLite;
  };
  const Case cases[] = {
      {pc::Adapter::Vga, kColorFile, kColorDefaults, 4, 6, 6, 0},
      {pc::Adapter::Cga, kColorFile, kColorDefaults, 4, 6, 6, 0},
      {pc::Adapter::Ega, kColorFile, kColorDefaults, 4, 6, 6, 0},
      {pc::Adapter::Mda, kMonoFile, kMonoDefaults, 7, 15, 7, 8},
      {pc::Adapter::Hercules, kMonoFile, kMonoDefaults, 7, 15, 7, 8},
      {pc::Adapter::EgaMono, kMonoFile, kMonoDefaults, 7, 15, 7, 8},
      {pc::Adapter::VgaMono, kMonoFile, kMonoDefaults, 7, 15, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::DisplayClassOf(c.adapter));
    SetupFileRig r(c.adapter);
    Game& game = r.game;
    // The clock is read on both sides of the call, so the difference takes in the notice, its
    // drawing and the file write. At about 18.2 ticks a second, 273 ticks come to 15.0 seconds,
    // inside the window checked below.
    const double start = r.rig.machine.secondsSinceMidnight();
    LoadOrCreateSetupFile(game);
    const double waited = r.rig.machine.secondsSinceMidnight() - start;
    // The notice stands 15 seconds (273 ticks); drawing it and the file take a little more on
    // a CGA, which waits for the retrace at every cell.
    EXPECT_GT(waited, 14.9);
    EXPECT_LT(waited, 15.5);

    EXPECT_EQ(game.setupFileCreated, 1);
    EXPECT_EQ(r.dir.Read("ZEL.DAT"), c.bytes);
    EXPECT_FALSE(r.dir.Find("ZEL.$$$").has_value());
    EXPECT_EQ(game.CurrentSetup, c.texts);
    // Creating the file fills CurrentSetup alone. GameSetup stays empty here, whereas reading a
    // file fills both, as CheckRead expects.
    EXPECT_EQ(game.GameSetup, SetupValues{});
    EXPECT_EQ(game.bellColor, c.bell);
    EXPECT_EQ(game.titleColor, c.title);
    EXPECT_EQ(game.trimColor, c.trim);
    EXPECT_EQ(game.playerCount, 1);
    EXPECT_EQ(game.reelDelay, 0);
    EXPECT_EQ(game.hiLiteFlags,
              (std::array<int16_t, 4>{0, 0, static_cast<int16_t>(c.titleHiLite), 0}));
    // The notice stays on the screen for the caller to take away.
    EXPECT_EQ(game.messageWindowOpen, 1);
    // 0xD5 is the top left corner of a box in code page 437, so finding it here shows that the
    // frame is still drawn after the call returns.
    testing::expectCell(r.rig.Screen(), 2, 4, 0xD5, game.colorScheme.window.frameAttr);
  }
}

TEST(LoadSetupFile, ReadsBackTheFileJustCreated) {
  SetupFileRig r(pc::Adapter::Hercules);
  LoadOrCreateSetupFile(r.game);
  // Creation leaves the notice up for its caller; this plays the caller's part before a second
  // game uses the same screen.
  ShowMessageWindow(r.game, "", 68, r.game.colorScheme.window);
  // A second Game on the same library sees the same directory but none of the first one's values,
  // so what it ends up with must have come from the file. It needs the display class and the
  // notice set up by hand, because no rig constructor does it here.
  Game fresh(r.rig.lib);
  fresh.DisplayClass = r.game.DisplayClass;
  BuildSetupFileNotice(fresh);
  LoadOrCreateSetupFile(fresh);
  EXPECT_EQ(fresh.setupFileCreated, 0);
  EXPECT_EQ(fresh.GameSetup, kMonoDefaults);
  EXPECT_EQ(fresh.CurrentSetup, kMonoDefaults);
  EXPECT_EQ(fresh.bellColor, 7);
  EXPECT_EQ(fresh.titleColor, 15);
  EXPECT_EQ(fresh.trimColor, 7);
  EXPECT_EQ(fresh.playerCount, 1);
  EXPECT_EQ(fresh.playAgainstComputer, "");
  EXPECT_EQ(fresh.hiLiteFlags[2], 8);
}

// What a file of the given contents gives on a colour display.
struct ReadCase {
  const char* what;
  std::string contents;
  SetupValues texts;
  int bell, title, trim, players;
  std::string computer;
  int delay;
};

void CheckRead(const ReadCase& c, pc::Adapter adapter = pc::Adapter::Vga) {
  SCOPED_TRACE(c.what);
  SetupFileRig r(adapter);
  r.dir.Write("ZEL.DAT", c.contents);
  Game& game = r.game;
  LoadOrCreateSetupFile(game);
  // Zero shows that the reading path ran; a created file would set 1 and could hide a failed read
  // behind the defaults.
  EXPECT_EQ(game.setupFileCreated, 0);
  EXPECT_EQ(game.GameSetup, c.texts);
  EXPECT_EQ(game.CurrentSetup, c.texts);
  EXPECT_EQ(game.bellColor, c.bell);
  EXPECT_EQ(game.titleColor, c.title);
  EXPECT_EQ(game.trimColor, c.trim);
  EXPECT_EQ(game.playerCount, c.players);
  EXPECT_EQ(game.playAgainstComputer, c.computer);
  EXPECT_EQ(game.reelDelay, c.delay);
  EXPECT_EQ(r.dir.Read("ZEL.DAT"), c.contents) << "reading leaves the file alone";
}

TEST(LoadSetupFile, ReadsTheFieldsInEveryFormTheReaderAccepts) {
  const SetupValues played =
      Texts({"Off", "Blue \xFB", "White", "Green", "Zel", "Up", "Com", "Two", "50000"});
  const std::string lines1to9 =
      "\"Off\"\r\n\"Blue \xFB\"\r\n\"White\"\r\n\"Green\"\r\n\"Zel\"\r\n\"Up\"\r\n\"Com\"\r\n"
      "\"Two\"\r\n\"50000\"\r\n";
  const ReadCase cases[] = {
      {"as the program writes it",
       lines1to9 + "\" 9\",\" 7\",\" 2\",\" 2\",\"Y\",\" 250\"\r\n"
                   "\"Version 1.3\"\r\n",
       played, 9, 7, 2, 2, "Y", 250},
      {"numbers without quotes or blanks, no version line", lines1to9 + "9,7,2,2,Y,250\r\n", played,
       9, 7, 2, 2, "Y", 250},
      {"unquoted texts lose the blanks around them",
       "  Off  \r\n Blue \xFB \r\nWhite\r\nGreen\r\nZel\r\nUp\r\nCom\r\nTwo\r\n50000\r\n"
       " 9 , 7 , 2 , 2 , Y , 250 \r\n",
       played, 9, 7, 2, 2, "Y", 250},
      {"anything after a closing quote is passed over",
       lines1to9 + "\" 9\"x,\" 7\"  ,\" 2\",\" 2\",\"Y\" y,\" 250\" junk\r\n", played, 9, 7, 2, 2,
       "Y", 250},
      {"halves round to the even number",
       lines1to9 + "\" 2.5\",\" 3.5\",\" 4.5\",\" 1.5\",\"N\",\" 10.5\"\r\nwhatever\r\n", played, 2,
       4, 4, 2, "N", 10},
      {"line ends may be bare line feeds",
       "\"Off\"\n\"Blue \xFB\"\n\"White\"\n\"Green\"\n\"Zel\"\n\"Up\"\n\"Com\"\n\"Two\"\n"
       "\"50000\"\n\" 9\",\" 7\",\" 2\",\" 2\",\"Y\",\" 250\"\n",
       played, 9, 7, 2, 2, "Y", 250},
  };
  for (const ReadCase& c : cases) CheckRead(c);
}

TEST(LoadSetupFile, TheHiLiteMarkAnywhereInAColourValueSetsItsFlag) {
  SetupFileRig r(pc::Adapter::Vga);
  // The mark leads the third text and ends the fourth, so flags 2 and 3 become 8. The second text,
  // "Red", has no mark and its flag stays 0.
  r.dir.Write("ZEL.DAT",
              "\"On\"\r\n\"Red\"\r\n\"\xFBGold\"\r\n\"Cyan \xFB\"\r\n\"Num\"\r\n\"Down\"\r\n"
              "\"One\"\r\n\"One\"\r\n\"50\"\r\n\" 4\",\" 6\",\" 11\",\" 1\",\"\",\" 0\"\r\n");
  LoadOrCreateSetupFile(r.game);
  EXPECT_EQ(r.game.hiLiteFlags, (std::array<int16_t, 4>{0, 0, 8, 8}));
}

TEST(LoadSetupFile, DamagedFilesGiveDefaultsAndNumbersInRange) {
  // The last case cuts six characters off the front, which is the whole first line with its
  // quotes, CR and LF, and puts a line with an unclosed quote in its place.
  const std::string lines1to9 =
      "\"On\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Num\"\r\n\"Down\"\r\n\"One\"\r\n"
      "\"One\"\r\n\"50\"\r\n";
  const SetupValues odd =
      Texts({"Loud", "Red", "Gold", "Gold", "Zel", "Sideways", "One", "One", "50000"});
  // A missing number and an unreadable one differ: with no numbers line the title colour is the
  // default 6, but "abc" gives 0. Numbers outside the range go to its nearest end, so 99 becomes
  // 15, 9 players become 6 and a delay of 20000 becomes 10000. A player count of 0 or "x" ends as
  // 1.
  const ReadCase cases[] = {
      {"empty file", "", kColorDefaults, 4, 6, 6, 1, "", 0},
      {"cut short after five lines", "\"Off\"\r\n\"Blue\"\r\n\"Cyan\"\r\n\"Green\"\r\n\"Zel\"\r\n",
       Texts({"Off", "Blue", "Cyan", "Green", "Zel", "Down", "One", "One", "50"}), 4, 6, 6, 1, "",
       0},
      {"numbers line missing", lines1to9, kColorDefaults, 4, 6, 6, 1, "", 0},
      {"numbers line cut short", lines1to9 + "\" 1\",\" 2\",\" 3\"\r\n", kColorDefaults, 1, 2, 3, 1,
       "", 0},
      {"numbers beyond what the game holds",
       lines1to9 + "\" 99\",\"-3\",\" 16\",\" 0\",\"Y\",\" 20000\"\r\n", kColorDefaults, 15, 0, 15,
       1, "Y", 10000},
      {"more players than boxes, a negative delay",
       lines1to9 + "\" 7\",\" 7\",\" 7\",\" 9\",\"\",\"-5\"\r\n", kColorDefaults, 7, 7, 7, 6, "",
       0},
      {"numbers too large for any integer and words for numbers",
       lines1to9 + "\"1E+30\",\"abc\",\"-1D+300\",\"x\",\"N\",\"1E9\"\r\n", kColorDefaults, 15, 0,
       0, 1, "N", 10000},
      {"texts the game can play with stay as read",
       "\"Loud\"\r\n\"Red\"\r\n\"Gold\"\r\n\"Gold\"\r\n\"Zel\"\r\n\"Sideways\"\r\n\"One\"\r\n"
       "\"One\"\r\n\"50000\"\r\n\" 4\",\" 6\",\" 6\",\" 1\",\"\",\" 0\"\r\n",
       odd, 4, 6, 6, 1, "", 0},
      {"a quote that is never closed",
       "\"On\r\n" + lines1to9.substr(6) + "\" 4\",\" 6\",\" 6\",\" 1\",\"\",\" 0\r\n",
       kColorDefaults, 4, 6, 6, 1, "", 0},
  };
  for (const ReadCase& c : cases) CheckRead(c);
}

TEST(LoadSetupFile, JunkNeverStopsTheGameAndKeepsNumbersInRange) {
  // The first string is given its length because it starts with a zero byte, which would otherwise
  // end it at once. 0x1A is the DOS end-of-file character, tried both inside a file and as its
  // only byte.
  const std::string junks[] = {
      std::string("\x00\x01\x02\xFF\xFE", 5) + "\r\n\x1A\x1A\r\n",
      std::string(5000, '"') + "\r\n" + std::string(3000, ','),
      "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
      std::string(20000, 'z'),
      "\x1A",
  };
  for (const std::string& junk : junks) {
    // Cut to 20 characters so that a failure does not print a string of up to 20000.
    SCOPED_TRACE(junk.substr(0, 20));
    SetupFileRig r(pc::Adapter::Mda);
    r.dir.Write("ZEL.DAT", junk);
    LoadOrCreateSetupFile(r.game);
    const Game& game = r.game;
    EXPECT_EQ(game.setupFileCreated, 0);
    EXPECT_GE(game.playerCount, 1);
    EXPECT_LE(game.playerCount, 6);
    EXPECT_GE(game.reelDelay, 0);
    EXPECT_LE(game.reelDelay, 10000);
    for (int color : {game.bellColor, game.titleColor, game.trimColor}) {
      EXPECT_GE(color, 0);
      EXPECT_LE(color, 15);
    }
  }
}

TEST(LoadSetupFile, MissingNumbersTakeTheMonochromeDefaultsOnAMonochromeDisplay) {
  // The numbers fall back to 7, 15, 7 where a colour display would give 4, 6, 6. The four texts
  // after "Num" are filled in as well, while the five that were read stay as they are.
  CheckRead({"only the texts", "\"On\"\r\n\"Mono\"\r\n\"Mono\"\r\n\"Mono\"\r\n\"Num\"\r\n",
             Texts({"On", "Mono", "Mono", "Mono", "Num", "Down", "One", "One", "50"}), 7, 15, 7, 1,
             "", 0},
            pc::Adapter::EgaMono);
}

}  // namespace
}  // namespace doralu
