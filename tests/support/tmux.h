#pragma once
// Driving a real terminal through tmux: a shell command's output, files the pane's shell
// writes, and the pane's modes with nothing switched on.

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace doralu::testing {

// The modes a pane has with nothing switched on: normal screen, no mouse reporting, cursor
// shown, keypad in normal mode.
inline constexpr const char* kModesFormat =
    "#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{mouse_standard_flag} "
    "#{mouse_sgr_flag} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}";
inline constexpr const char* kModesOff = "0 0 0 0 0 1 0 0";

// What a shell command writes on its standard output.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

inline std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace doralu::testing
