#include <cstdio>

// Entry point: chooses a front end from the options and runs the system on the emulated PC.
int main() {
  std::fputs("doralu: the game is not built yet\n", stderr);
  return 1;
}
