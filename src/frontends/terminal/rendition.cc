/*
 * Builds the SGR escape sequences that set a terminal's colours and attributes. Both entry points
 * grow one parameter string through the same helpers, then close it with 'm'. PenChange also
 * builds the target's full form, to return instead or to compare lengths with. Nothing is kept
 * between calls, so the caller must track the terminal's current pen.
 */
#include "frontends/terminal/rendition.h"

#include <string_view>

namespace frontends {
namespace {

void Separate(std::string& params) {
  // A string ending in '[' holds no parameter yet; after "\x1b[0" even the first part needs a
  // semicolon.
  if (!params.empty() && params.back() != '[') params += ';';
}

void AppendColour(std::string& params, bool background, int colour, ColourLevel level) {
  Separate(params);
  // The default, -1, must leave before the arithmetic below, which would make it 29 as an 8-colour
  // foreground.
  if (colour == kDefaultColour) {
    params += background ? "49" : "39";
    return;
  }
  switch (level) {
    case ColourLevel::Direct:
      params += background ? "48;2;" : "38;2;";
      params += std::to_string(colour >> 16 & 0xFF) + ';' + std::to_string(colour >> 8 & 0xFF) +
                ';' + std::to_string(colour & 0xFF);
      break;
    case ColourLevel::Colors256:
      params += background ? "48;5;" : "38;5;";
      params += std::to_string(colour);
      break;
    case ColourLevel::Colors16:
      // Foreground 12 gives 90 + 12 - 8 = 94, background 12 gives 104.
      params += std::to_string(colour < 8 ? (background ? 40 : 30) + colour
                                          : (background ? 100 : 90) + colour - 8);
      break;
    case ColourLevel::Colors8:
    case ColourLevel::Mono: params += std::to_string((background ? 40 : 30) + colour); break;
  }
}

void Append(std::string& params, std::string_view part) {
  Separate(params);
  params += part;
}

}  // namespace

std::string FullRendition(const Pen& pen, ColourLevel level) {
  std::string s = "\x1b[0";
  if (pen.blink) Append(s, "5");
  if (pen.underline) Append(s, "4");
  if (pen.reverse) Append(s, "7");
  if (pen.bold) Append(s, "1");
  if (pen.foreground != kDefaultColour) AppendColour(s, false, pen.foreground, level);
  if (pen.background != kDefaultColour) AppendColour(s, true, pen.background, level);
  s += 'm';
  return s;
}

std::string PenChange(const Pen& from, const Pen& to, ColourLevel level) {
  // Without this, equal pens would yield "\x1b[m", which is itself a reset.
  if (from == to) return "";
  std::string full = FullRendition(to, level);
  const bool goesOff = (from.bold && !to.bold) || (from.underline && !to.underline) ||
                       (from.blink && !to.blink) || (from.reverse && !to.reverse);
  if (goesOff && level == ColourLevel::Mono) return full;
  std::string s = "\x1b[";
  if (from.bold && !to.bold) Append(s, "22");
  if (from.underline && !to.underline) Append(s, "24");
  if (from.blink && !to.blink) Append(s, "25");
  if (from.reverse && !to.reverse) Append(s, "27");
  if (to.blink && !from.blink) Append(s, "5");
  if (to.underline && !from.underline) Append(s, "4");
  if (to.reverse && !from.reverse) Append(s, "7");
  if (to.bold && !from.bold) Append(s, "1");
  if (to.foreground != from.foreground) AppendColour(s, false, to.foreground, level);
  if (to.background != from.background) AppendColour(s, true, to.background, level);
  s += 'm';
  // From all four attributes to none, in default colours, the separate codes take 14 bytes and
  // "\x1b[0m" takes 4, so the reset wins; a tie keeps the separate codes.
  return s.size() <= full.size() ? s : full;
}

}  // namespace frontends
