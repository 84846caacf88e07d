// The texts of the help pages and the notice page. In the help lines, 1Bh, 1Ah, 18h and 19h are
// the arrow characters of code page 437 and FBh is the check mark.

#include "setup_menu/menu_pages.h"

#include <array>

namespace doralu {

namespace {

// Help choice "Sound".
const std::array<std::string, 6> kSoundPage = {
    "Press S, the left (\x1B"
    ") and right (\x1A"
    ") cursor arrows or use",
    "the mouse to select the Sound menu. Press the down arrow",
    "(\x19"
    ") or an O to select the On or Off choice. Press RETURN",
    "to activate that choice or press ESC to cancel and clear",
    "the Sound menu, to clear this Help menu or to exit the ",
    "Setup menu and return to the game.",
};

// Help choice "Colors".
const std::array<std::string, 14> kColorsPage = {
    "Press B, T, I, the left (\x1B"
    ") or right (\x1A"
    ") cursor arrows",
    "or use the mouse to select the Bell, Title or Trim menu.",
    "Press the down arrow (\x19"
    ") or the first letter of the de-",
    "sired choice to select that choice. Press RETURN to act-",
    "ivate that choice.",
    "Press H or the up (\x18"
    ") & down (\x19"
    ") cursor arrows to select",
    "the Hilite choice. Press RETURN, a check mark \xFB"
    " appears",
    "indicating the Hilite choice has been selected. If a Hi-",
    "lite choice is active then the selected menu remains. If",
    "a choice is selected it will be displayed in high inten-",
    "sity. If a choice is not selected then the currently ac-",
    "tive color is displayed in high intensity. Press ESC to",
    "cancel or clear the selected menu, to clear this Help",
    "menu, or to exit the Setup menu and return to the game.",
};

// Help choice "Games".
const std::array<std::string, 42> kGamesPage = {
    "There are seven games to choose from. Each reel is ca-",
    "pable of two games except for the Zel reel. Selecting a",
    "game involves several steps. Press S, R, the left (\x1B"
    ") or",
    "right (\x1A"
    ") cursor arrows or use the mouse to select the",
    "Reels or Sound menu. Press the up arrow (\x18"
    "), the down",
    "arrow (\x19"
    ") or the first letter of the desired choice to",
    "select that choice. Press RETURN to activate that choice.",
    "Press ESC to cancel or clear the selected menu, to clear",
    "this Help menu or to exit the Setup menu and return to",
    "the game.",
    "",
    "Any reel, game, player, or point change always results",
    "in a new game. Pressing F10 will also start a new game.",
    "",
    "After each player has one turn, the F1 key can be press-",
    "ed to display the game statistics window.",
    "",
    "Select the Reels menu. Pick one of the 4 reels you would",
    "like to play with and activate that reel.",
    "",
    "Select the Sound menu. Pick either Game One or Game Two.",
    "",
    "Two of the seven possible games are...",
    "",
    "NUM REEL GAME 1",
    "",
    "Select the Sound menu. Pick the number of points you",
    "would like to play up to before a winner is determined.",
    "If a player scores that many points then they are the",
    "winner. The Trade Checks box indicates the obtainable",
    "points per spin. (1 point for 2 matching characters)",
    "",
    "NUM REEL GAME 2",
    "",
    "Select the Sound menu. Pick the number of points you",
    "would like to start the game out with. In this game the",
    "first player to reach zero is the winner. After a player",
    "spins, the numbers the reels stop at are added together",
    "and subtracted from the remaining points. Beware! If all",
    "the reels have the same color when they stop then that",
    "players loses all points subtracted up to that turn and",
    "must start all over again.",
};

// Help choice "Points".
const std::array<std::string, 8> kPointsPage = {
    "Press S, the left (\x1B"
    ") and right (\x1A"
    ") cursor arrows or use",
    "the mouse to select the Sound menu. Press the down arrow",
    "(\x19"
    ") or a 1, or 5 to select a points choice. Press RETURN",
    "to activate that choice or press ESC to cancel and clear",
    "the Sound menu, to clear this Help menu, or to exit the",
    "Setup, menu and return to the game. Alpha game 1, Alpha",
    "game 2 and Ascii game 2 do not require a point selec-",
    "tion.",
};

// Help choice "Play.".
const std::array<std::string, 10> kPlayersPage = {
    "Press P, the left (\x1B"
    ") and right (\x1A"
    ") cursor arrows or use",
    "the mouse to select the Players menu. Press the up arrow",
    "(\x18"
    "), the down arrow (\x19"
    ") or an O, T, F or S to select the",
    "number of players. Press RETURN to activate that choice",
    "or press ESC to cancel and clear the Players menu, to",
    "clear this Help menu, or to exit the Setup menu and re-",
    "turn to the game. Selecting One player will prompt the",
    "Play against me? choice. Answer with a Y if you want to",
    "play against the Computer (her name is C) or N if you do",
    "not want to play against the Computer.",
};

// Help choice "Save".
const std::array<std::string, 7> kSavePage = {
    "Press V, the left (\x1B"
    ") and right (\x1A"
    ") cursor arrows or use",
    "the mouse to select the Save menu. Press the down arrow",
    "(\x19"
    ") or an S. Press RETURN to save the game parameters to",
    "disk. Press ESC to cancel and clear the Save menu, to",
    "clear this Help menu, or to exit the Setup menu and re-",
    "turn to the game. The Save menu list all the current",
    "game parameter values.",
};

// Help choice "Mouse".
const std::array<std::string, 9> kMousePage = {
    "Move the mouse cursor over the desired menu. While hold-",
    "ing down button 1 drag the mouse down the menu. When you",
    "encounter a desired choice release the mouse button. If",
    "selecting the Hilite choice the menu remains. Click the",
    "mouse button (1) on a desired color, release the button.",
    "To exit setup and return to the game click mouse button",
    "2 and release it. Press ESC to cancel and clear a menu,",
    "or move directly under a menu and click mouse button 1.",
    "Use the cursor key pad to scroll thru the Ascii Chart.",
};

// Help choice "ESCape".
const std::array<std::string, 8> kEscapePage = {
    "The ESCape key always clears the most recently displayed",
    "window. Pressing the ESCAPE key between spins will exit",
    "to DOS. In addition, the ESCAPE key allows premature ex-",
    "its from a winners display and enters the stats window.",
    "The Would you like to play again? (yes/no) prompt box is",
    "displayed. Pressing ESCape is the same as answering Yes.",
    "Press N to exit to DOS. All setup menus can be cleared",
    "with the ESCape key as well as the setup window itself.",
};

// Lines 1, 6, 11, 14 and 16 stay empty.
const std::array<std::string, kNoticeLines> kNoticePage = {
    "",
    "                     THE DORALU GIBEX  -  Version 1.3",
    "      A three-reel slot machine for the text screen of the PC,",
    "      with trade checks, bells, and one to six players at a time.",
    "                   Built by Tobr. Zel & Co.",
    "",
    "  You may copy this program and give it to friends and clubs, as",
    "  long as the program and its setup file ZEL.DAT travel together",
    "  and nothing in them is changed. Registered players hear first",
    "  of every new reel set and game that joins the Reels menu.",
    "",
    "  To register, send a card with your name and address to the",
    "  address printed on the label of your program disk.",
    "",
    "            Thank you for playing, and good luck at the reels!",
    "",
    "                 Press ESC to return to the Setup menu.",
};

}  // namespace

// Looks the page up by its row in the menu table and hands back a view of it, not a copy. The
// spans point into the constant arrays above, which live until the program ends, so a caller may
// keep the result as long as it likes. Those arrays hold std::string objects built during static
// initialization, so a static initializer in another source file must not call this: it could run
// before the texts exist.
HelpPage HelpPageOf(int choice) {
  // The case numbers are table rows, with row 0 holding the menu title, so the first choice is 1
  // and the gaps are deliberate. Rows 4, 7 and 10 are the ones MarkUnavailableChoices marks in
  // column 8. Inserting or moving a Help choice shifts the rows after it, and then these cases and
  // those marks have to change together.
  switch (choice) {
    // Six lines fill the kHelpBoxRows rows exactly, so this page needs no paging, and leaving it
    // with Esc makes ShowHelpPage return false. The braces fill lines, paged and pagesBackToTop by
    // position; swapping the two flags would still compile.
    case 1: return {kSoundPage, false, false};
    // Fourteen lines against six box rows leave eight out of view at first, so paged has to be
    // true for the reader to reach them. The flag is set by hand and not derived from the length
    // of the span.
    case 2: return {kColorsPage, true, false};
    case 5: return {kGamesPage, true, true};
    // The span takes its length from the array's declared size, here 8. When a line is added to a
    // page, that size must grow with it or the array does not compile; when a line is removed and
    // the size stays, an empty string remains at the end and counts as a line of the page.
    case 6: return {kPointsPage, true, false};
    case 8: return {kPlayersPage, true, false};
    // The shortest paged page, with seven lines for six rows. Cutting one line would make it fit
    // the box, and paged could then be false as for Sound.
    case 11: return {kSavePage, true, false};
    case 12: return {kMousePage, true, false};
    case 13: return {kEscapePage, true, false};
    // Gives an empty span with both flags false, so a caller must test lines for emptiness before
    // reading a first line. Choice 0 can come from the mouse: dragging onto a separator sets
    // currentChoice to 0, and releasing there still sends Return, so ChooseHighlighted passes 0 on
    // to ApplyMenuChoice.
    default: return {};
  }
}

// Gives the notice as a view of kNoticeLines strings, blank ones included, so an index into the
// span is also the row offset within the page. The leading blanks in the strings do the centring,
// and lengths are not checked here: an edited line has to stay within kNoticeLineWidth, 68
// characters.
std::span<const std::string> NoticePageLines() {
  // The array converts to a span of its address and size. This holds only because kNoticePage has
  // static storage; a span of a local array would dangle on return.
  return kNoticePage;
}

}  // namespace doralu
