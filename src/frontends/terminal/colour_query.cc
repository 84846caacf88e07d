/*
 * Builds the bytes that ask a terminal about its colours and turns its answers back into a level.
 * ColourQueryWorthAsking decides from the level and environment whether to ask, ColourQuery gives
 * the bytes, LevelFromReply reads one reply at a time, and IsLastReply recognises the answer to
 * the final question. No state is kept and nothing is sent or read here, so comparing a proved
 * level with the current one is left to the caller.
 */
#include "frontends/terminal/colour_query.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace frontends {
namespace {

// A background the terminal takes as set only with direct colour; 256-colour terminals report
// it as a palette entry, others as nothing.
constexpr std::string_view kProbeBackground = "48:2::1:2:3";
constexpr std::string_view kProbeForms[] = {"48:2::1:2:3", "48:2:1:2:3", "48;2;1;2;3"};

std::string Hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Fails on an odd length or any non-hex digit; empty input gives an empty string. "323536" gives
// "256".
std::optional<std::string> Unhex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// The reply's body: between ESC P 1 <kind> r and the string terminator.
std::optional<std::string_view> Body(std::string_view reply, char kind) {
  // The 1 is part of the match, so a reply that starts with ESC P 0 yields no body.
  const std::string head = std::string("\x1bP1") + kind + "r";
  if (!reply.starts_with(head)) return std::nullopt;
  reply.remove_prefix(head.size());
  if (reply.ends_with("\x1b\\")) {
    reply.remove_suffix(2);
  } else if (reply.ends_with('\a')) {
    reply.remove_suffix(1);
  }
  return reply;
}

}  // namespace

bool ColourQueryWorthAsking(ColourLevel level, std::string_view term,
                            const std::function<const char*(const char*)>& environment) {
  // A variable set to the empty string counts as unset.
  auto set = [&](const char* name) {
    const char* value = environment(name);
    return value != nullptr && *value != '\0';
  };
  if (level == ColourLevel::Direct || set("DORALU_COLORS") || set("STY")) return false;
  return !term.starts_with("linux") && term != "dumb";
}

std::string ColourQuery() {
  // The order matters: the background must be set before it is read back, and reset after.
  std::string q = "\x1b[" + std::string(kProbeBackground) + "m\x1bP$qm\x1b\\\x1b[0m";
  for (const char* name : {"RGB", "Tc", "colors"}) q += "\x1bP+q" + Hex(name) + "\x1b\\";
  q += "\x1b[c";
  return q;
}

std::optional<ColourLevel> LevelFromReply(std::string_view reply) {
  if (const auto sgr = Body(reply, '$')) {
    for (const std::string_view form : kProbeForms) {
      // A search, not a comparison, because the reply may list other attributes around the colour.
      if (sgr->find(form) != std::string_view::npos) return ColourLevel::Direct;
    }
    return std::nullopt;
  }
  const auto cap = Body(reply, '+');
  if (!cap) return std::nullopt;
  // NAME or NAME=VALUE, both in hex; several may come separated by ';'.
  std::optional<ColourLevel> best;
  std::string_view rest = *cap;
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    const std::string_view item = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t eq = item.find('=');
    const auto name = Unhex(item.substr(0, eq));
    // A name without '=' gets an empty value: enough for RGB or Tc, while colors then fails to
    // parse as a number and is skipped.
    const auto value =
        eq == std::string_view::npos ? std::optional<std::string>("") : Unhex(item.substr(eq + 1));
    // A malformed item is passed over, so the others in the reply still count.
    if (!name || !value) continue;
    std::optional<ColourLevel> level;
    if (*name == "RGB" || *name == "Tc") {
      level = ColourLevel::Direct;
    } else if (*name == "colors") {
      long colours = 0;
      const auto [p, ec] = std::from_chars(value->data(), value->data() + value->size(), colours);
      if (ec != std::errc() || p != value->data() + value->size()) continue;
      // 0x1000000 is 2 to the 24th, all 24-bit colours. A count of 88 gives Colors16; one below 8
      // proves nothing.
      if (colours >= 0x1000000) {
        level = ColourLevel::Direct;
      } else if (colours >= 256) {
        level = ColourLevel::Colors256;
      } else if (colours >= 16) {
        level = ColourLevel::Colors16;
      } else if (colours >= 8) {
        level = ColourLevel::Colors8;
      }
    }
    // The levels run best first.
    if (level && (!best || *level < *best)) best = level;
  }
  return best;
}

bool IsLastReply(std::string_view reply) {
  return reply.starts_with("\x1b[?") && reply.ends_with('c');
}

}  // namespace frontends
