#pragma once
// The rendition a terminal draws with, part by part as SGR sets it (foreground, background,
// bold, blink, underline, reverse), and the bytes that take the terminal from one rendition to
// another: only the parts that differ, or a reset and the whole rendition where that is shorter.

#include <string>

#include "frontends/terminal/colour_level.h"

namespace frontends {

inline constexpr int kDefaultColour = -1;  // the terminal's own colour (after a reset)

// The colours as the level numbers them: 24-bit RGB for direct colour, the palette index for
// 256 colours, the ANSI number (0..15, 0..7 on 8 colours) otherwise; none on a monochrome
// terminal.
struct Pen {
  int foreground = kDefaultColour, background = kDefaultColour;
  bool bold = false, blink = false, underline = false, reverse = false;
  bool operator==(const Pen&) const = default;
};

// From a reset: "\x1b[0;...m", the parts in a fixed order.
std::string FullRendition(const Pen& pen, ColourLevel level);

// The shortest SGR from `from` to `to`; "" when they are the same. The parts that go off are
// switched off one by one (22, 24, 25, 27) on a terminal with colours, which all take ECMA-48's
// codes; a monochrome terminal (a VT100 has none of them) resets instead.
std::string PenChange(const Pen& from, const Pen& to, ColourLevel level);

}  // namespace frontends
