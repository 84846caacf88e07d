// The game's built-in data: one ordered sequence of items, written as a program keeps its data
// lines, and read from the start at every game start. A text item between double quotes is the
// text between them, blanks included; an item without quotes loses its leading and trailing
// blanks. The trade-checks lines with ditto marks hold quote characters of their own and so
// cannot be quoted.
#include "state/built_in_data.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "state/game_state.h"

namespace doralu {
namespace {

// clang-format off
constexpr std::string_view kBuiltInData[] = {
    // Screen row of each player's points.
    "6", "9", "12", "15", "18", "21",
    // Three identical reel strips: a digit in every third cell, blanks between.
    "32", "48", "32", "32", "49", "32", "32", "50", "32", "32", "51", "32", "32", "52", "32",
    "32", "53", "32", "32", "54", "32", "32", "55", "32", "32", "56", "32", "32", "57", "32",
    "32", "48", "32", "32", "49", "32", "32", "50", "32", "32", "51", "32", "32", "52", "32",
    "32", "53", "32", "32", "54", "32", "32", "55", "32", "32", "56", "32", "32", "57", "32",
    "32", "48", "32", "32", "49", "32", "32", "50", "32", "32", "51", "32", "32", "52", "32",
    "32", "53", "32", "32", "54", "32", "32", "55", "32", "32", "56", "32", "32", "57", "32",
    // The trade-checks box: four lines, the maker's legend, the symbols of both columns.
    "\"Three     's  25  Trade   Three      's  10  Trade\"",
    "\"Three     's  20 Checks | Three      's   8 Checks\"",
    "Three     's  16     \"  | Three      's   4     \" ",
    "Three     's  12     \"  | Three      's   2     \" ",
    "\"Tobr. Zel & Co. 4180 Larkin Row S.F. (415) 555-0143\"",
    "7", "9", "8", "4", "5", "6", "2", "1",
    // The menu table, row by row: titles (a blank where the hot letter goes), then choices.
    "\" ound\"", "\" ells\"", "\" itle\"", "\"Tr m\"", "\" eels\"", "\"Re erence\"", "\"Sa e\"",
        "\" layers\"", "\" elp\"",
    "On", "Red", "Red", "Red", "Up", "Book", "Save...", "One", "Sound",
    "Off", "Blue", "Blue", "Blue", "Down", "Clipping", "Sound -", "Two", "Colors",
    "-", "Cyan", "Cyan", "Cyan", "-", "Location", "Bells -", "Three", "-",
    "50", "Gold", "Gold", "Gold", "Zel", "Dedication", "Title -", "Four", "Reels",
    "100", "Green", "Green", "Green", "Num", "Doralu Gibex", "Trim  -", "Five", "Games",
    "500", "White", "White", "White", "Alpha", "-", "-", "Six", "Points",
    "1000", "Magenta", "Magenta", "Magenta", "Ascii", "Ascii Chart", "\"Reel  -    \"", "\"\"",
        "Chart",
    "5000", "-", "-", "-", "-", "-", "\"Dir.  - \"", "\"\"", "Play.",
    "10000", "\"Hi-Lite  \"", "\"Hi-Lite  \"", "\"Hi-Lite  \"", "Delay", "Registration", "-",
        "\"\"", "-",
    "50000", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"Play. -    \"", "\"\"", "Ref.",
    "-", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "Game  -", "\"\"", "Save",
    "Game 1", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"Points-          \"", "\"\"", "Mouse",
    "Game 2", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "ESCape",
};
// clang-format on

// Reads the items one after the other, from the start of the sequence.
class DataReader {
 public:
  explicit DataReader(std::span<const std::string_view> items) : items_(items) {}

  std::string Text() {
    std::string_view item = Next();
    const std::size_t first = item.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    item.remove_prefix(first);
    if (item.front() == '"') {
      item.remove_prefix(1);
      return std::string(item.substr(0, item.find('"')));
    }
    return std::string(item.substr(0, item.find_last_not_of(' ') + 1));
  }

  int16_t Integer() {
    const std::string text = Text();
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<int16_t>(value);
  }

 private:
  std::string_view Next() { return next_ < items_.size() ? items_[next_++] : std::string_view{}; }

  std::span<const std::string_view> items_;
  std::size_t next_ = 0;
};

// What the items fill in, read once: they never change, and a game start copies them.
struct BuiltInItems {
  decltype(Game::scoreRows) scoreRows{};
  decltype(Game::ReelStrip) ReelStrip{};
  decltype(Game::TradeChecksText) TradeChecksText;
  decltype(Game::MenuTable) MenuTable;
};

BuiltInItems ReadItems() {
  BuiltInItems items;
  DataReader data(kBuiltInData);
  for (int i = 1; i <= 6; ++i) items.scoreRows[i] = data.Integer();
  for (int strip = 1; strip <= 3; ++strip) {
    for (int cell = 1; cell <= kReelCells; ++cell) items.ReelStrip[strip][cell] = data.Integer();
  }
  for (int i = 1; i <= 13; ++i) items.TradeChecksText[i] = data.Text();
  for (int row = 0; row < kMenuRows; ++row) {
    for (int menu = 0; menu < kMenuColumns; ++menu) items.MenuTable[row][menu] = data.Text();
  }
  return items;
}

}  // namespace

void ReadBuiltInData(Game& game) {
  static const BuiltInItems kItems = ReadItems();
  // Only the elements the items fill (element 0 of each array is not theirs).
  std::copy(kItems.scoreRows.begin() + 1, kItems.scoreRows.end(), game.scoreRows.begin() + 1);
  for (int strip = 1; strip <= 3; ++strip) {
    const ReelStripCells& cells = kItems.ReelStrip[strip];
    std::copy(cells.begin() + 1, cells.end(), game.ReelStrip[strip].begin() + 1);
  }
  for (int i = 1; i <= 13; ++i) game.TradeChecksText[i] = kItems.TradeChecksText[i];
  game.MenuTable = kItems.MenuTable;
}

}  // namespace doralu
