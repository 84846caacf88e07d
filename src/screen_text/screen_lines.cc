#include "screen_text/screen_lines.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

#include "screen_text/screen_reading.h"
#include "state/geometry.h"

namespace screen_text {
namespace {

using Claimed = std::array<std::array<bool, pc::kColumns>, pc::kRows>;

const pc::Cell& Cell(const pc::TextScreen& s, int row, int column) {
  return s.cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// The words a text character stands for; arrows as ASCII, the check mark as a star.
std::string_view Spelled(uint8_t ch) {
  static constexpr std::array<std::string_view, 4> kArrows = {"^", "v", "->", "<-"};
  if (ch >= 0x18 && ch <= 0x1B) return kArrows[static_cast<size_t>(ch - 0x18)];
  if (ch == 0xFB) return "*";
  return {};
}

void AppendCharacter(std::string& text, uint8_t ch) {
  const std::string_view spelled = Spelled(ch);
  if (spelled.empty()) {
    text += static_cast<char>(ch);
  } else {
    text += spelled;
  }
}

// Runs of blanks to one, none at the ends.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The text of a row's cells from column to column, blanks where nothing readable shows.
std::string RowText(const pc::TextScreen& s, int row, int from, int to) {
  std::string text;
  for (int c = from; c <= to; ++c) {
    const pc::Cell& cell = Cell(s, row, c);
    if (IsTextCharacter(cell.ch) && IsVisible(s, cell)) {
      AppendCharacter(text, cell.ch);
    } else {
      text += ' ';
    }
  }
  return Squeezed(text);
}

void Claim(Claimed& claimed, int row, int from, int to) {
  for (int c = from; c <= to; ++c) claimed[static_cast<size_t>(row)][static_cast<size_t>(c)] = true;
}

bool IsSide(uint8_t ch) {
  return ch == 179 || ch == 186;  // single and double vertical lines
}

// The cabinet's player boxes, each as one line; the current player's marked.
void PlayerLines(const pc::TextScreen& s, const Reading& reading, std::vector<Line>& lines,
                 Claimed& claimed) {
  using namespace doralu;
  for (int p = 1; p <= kMaxPlayers; ++p) {
    const int row = PlayerScoreRow(p) - 1;
    if (!IsSide(Cell(s, row, kPlayerBoxLeft - 1).ch) ||
        !IsSide(Cell(s, row, kPlayerBoxRight - 1).ch)) {
      continue;
    }
    const std::string score = RowText(s, row, kScoreColumn - 1, kScoreColumn + kScoreWidth - 2);
    const std::string mark = p == reading.currentPlayer ? "> " : "";
    lines.push_back({row, kPlayerBoxLeft - 1, mark + "Player " + std::to_string(p) + ": " + score});
    Claim(claimed, row, kPlayerBoxLeft - 1, kPlayerBoxRight - 1);
  }
}

// The three payline symbols, when the reels show.
void PaylineLine(const pc::TextScreen& s, std::vector<Line>& lines, Claimed& claimed) {
  using namespace doralu;
  const int row = PAYLINE_ROW - 1;
  // Each reel's frame stands three columns right of its symbols.
  for (int k = 1; k <= kReelCount; ++k) {
    const int frame = kReelColumns[static_cast<size_t>(k)] + kReelWidth + 2;
    if (!IsSide(Cell(s, row, frame).ch)) return;
  }
  std::string text = "Payline:";
  bool any = false;
  for (int k = 1; k <= kReelCount; ++k) {
    const int column = kReelColumns[static_cast<size_t>(k)] - 1;
    const pc::Cell& cell = Cell(s, row, column);
    text += ' ';
    if (cell.ch > 0x20 && cell.ch < 0x7F && IsVisible(s, cell)) {
      text += static_cast<char>(cell.ch);
      any = true;
    } else {
      text += '-';
    }
  }
  for (int r = kReelTopRow - 1; r <= kReelBottomRow - 1; ++r) {
    for (int k = 1; k <= kReelCount; ++k) {
      const int column = kReelColumns[static_cast<size_t>(k)] - 1;
      Claim(claimed, r, column, column + kReelWidth - 1);
    }
  }
  if (any) lines.push_back({row, kReelColumns[1] - 1, text});
}

bool Marked(const Reading& reading, int row, int column) {
  return std::find(reading.marks.begin(), reading.marks.end(), Place{row, column}) !=
         reading.marks.end();
}

// The rest of a row: each stretch between picture characters is a line of its own.
void RowLines(const pc::TextScreen& s, const Reading& reading, int row, const Claimed& claimed,
              std::vector<Line>& lines) {
  std::string text;
  int start = -1;
  auto flush = [&]() {
    if (start >= 0) {
      // Stray punctuation of the pictures (the bells' commas) and a lone letter left of a
      // covered word say nothing.
      std::string squeezed = Squeezed(text);
      if (squeezed.size() > 1 && std::any_of(squeezed.begin(), squeezed.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
          })) {
        lines.push_back({row, start, squeezed});
      }
    }
    text.clear();
    start = -1;
  };
  for (int c = 0; c < pc::kColumns; ++c) {
    const pc::Cell& cell = Cell(s, row, c);
    const bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF || !IsVisible(s, cell);
    if (claimed[static_cast<size_t>(row)][static_cast<size_t>(c)] ||
        (!blank && !IsTextCharacter(cell.ch))) {
      flush();
      continue;
    }
    if (blank) {
      if (start >= 0) text += ' ';
      continue;
    }
    if (start < 0) start = c;
    if (Marked(reading, row, c)) text += (text.empty() || text.back() == ' ') ? "> " : " > ";
    AppendCharacter(text, cell.ch);
  }
  flush();
}

// "Strike", "any key", "to spin" are one label over three rows.
void JoinSpinHint(std::vector<Line>& lines) {
  using namespace doralu;
  auto first = lines.end();
  for (auto it = lines.begin(); it != lines.end();) {
    const bool hint = it->column == kSpinHintColumn - 1 && it->row >= kSpinHintRow - 1 &&
                      it->row < kSpinHintRow - 1 + kSpinHintRows;
    if (!hint) {
      ++it;
      continue;
    }
    if (first == lines.end()) {
      first = it++;
      continue;
    }
    first->text += " " + it->text;
    it = lines.erase(it);
  }
}

}  // namespace

std::vector<Line> ScreenLines(const pc::TextScreen& s) {
  const Reading reading = ReadScreen(s);
  std::vector<Line> lines;
  if (reading.view == View::Winner) {
    // Only the line with the winner; the rings of random characters say nothing.
    if (reading.winner != 0) {
      const std::string who =
          reading.winner == 'C' ? std::string("C") : "Player " + std::string(1, reading.winner);
      lines.push_back({doralu::kWinnerRow - 1, doralu::kWonColumn - 1, who + " won"});
    }
    return lines;
  }
  Claimed claimed{};
  if (reading.view == View::Cabinet || reading.view == View::Window ||
      reading.view == View::Other) {
    PlayerLines(s, reading, lines, claimed);
    PaylineLine(s, lines, claimed);
  }
  for (int r = 0; r < pc::kRows; ++r) RowLines(s, reading, r, claimed, lines);
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  JoinSpinHint(lines);
  return lines;
}

std::vector<std::string> LineFeed::Next(const pc::TextScreen& screen) {
  std::vector<Line> lines = ScreenLines(screen);
  std::vector<std::string> out;
  for (const Line& line : lines) {
    if (std::find(shown_.begin(), shown_.end(), line) == shown_.end()) out.push_back(line.text);
  }
  shown_ = std::move(lines);
  return out;
}

}  // namespace screen_text
