// Writes the man page: the template (doralu.6.in) with its @OPTIONS@, @ACTIONS@ and
// @EXIT_STATUS@ lines replaced by what the option table, the action table and the exit statuses
// give, so the man page lists the options and actions the program takes and the statuses it
// ends with. Usage: doralu_man_page
// TEMPLATE OUTPUT

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "frontends/common/options.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: doralu_man_page TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream out;
  bool replaced = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "@OPTIONS@") {
      out << frontends::ManPageOptions();
      replaced = true;
    } else if (line == "@ACTIONS@") {
      out << frontends::ManPageActions();
    } else if (line == "@EXIT_STATUS@") {
      out << frontends::ManPageExitStatus();
    } else {
      out << line << '\n';
    }
  }
  if (!in.eof() || !replaced) {
    std::cerr << "doralu_man_page: " << argv[1] << " cannot be read or has no @OPTIONS@ line\n";
    return 1;
  }
  std::ofstream file(argv[2]);
  file << out.str();
  if (!file.flush()) {
    std::cerr << "doralu_man_page: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
