// The reference terminal program: the least an ncursesw program does to show one full 80 x 25
// screen in colour and hand the terminal back. Start-up time and peak memory of the game are
// measured against it.

#include <clocale>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  attrset(COLOR_PAIR(1));
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) mvaddch(row, column, 'A' + (row + column) % 26);
  }
  refresh();
  endwin();
  return 0;
}
