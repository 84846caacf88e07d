#include "frontends/terminal/key_decoder.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "frontends/common/cp437.h"
#include "frontends/common/key_words.h"

namespace frontends {
namespace {

// Keys that terminals send as escape sequences, in the order of kModifiedKeys, which has the
// key words they give with each modifier.
enum class Key : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Tab,
  Enter,
  Esc,
  Backspace,
};

static_assert(kModifiedKeys.size() == static_cast<size_t>(Key::Backspace) + 1);
static_assert(kModifiedKeys[static_cast<size_t>(Key::F1)].name == "F1");
static_assert(kModifiedKeys[static_cast<size_t>(Key::Tab)].name == "Tab");

enum Modifier : uint8_t { kShift = 1, kAlt = 2, kCtrl = 4 };

uint16_t WordOf(Key key, uint8_t modifiers) {
  const ModifiedKey& w = kModifiedKeys[static_cast<size_t>(key)];
  if (modifiers & kAlt) return w.alt;
  if (modifiers & kCtrl) return w.ctrl;
  if (modifiers & kShift) return w.shift;
  return w.plain;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
uint8_t ModifiersFromParameter(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  uint8_t m = 0;
  if (bits & 1) m |= kShift;
  if (bits & (2 | 8)) m |= kAlt;
  if (bits & 4) m |= kCtrl;
  return m;
}

// CSI n ~ as xterm, the Linux console and rxvt number the editing and function keys.
bool TildeKey(int n, Key& key) {
  switch (n) {
    case 1:
    case 7: key = Key::Home; return true;
    case 2: key = Key::Ins; return true;
    case 3: key = Key::Del; return true;
    case 4:
    case 8: key = Key::End; return true;
    case 5: key = Key::PgUp; return true;
    case 6: key = Key::PgDn; return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: key = static_cast<Key>(static_cast<int>(Key::F1) + n - 11); return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: key = static_cast<Key>(static_cast<int>(Key::F6) + n - 17); return true;
    case 23: key = Key::F11; return true;
    case 24: key = Key::F12; return true;
    default: return false;
  }
}

// The final letter of CSI A..D, H, F and of SS3 A..D, H, F, P..S.
bool LetterKey(char final, Key& key) {
  switch (final) {
    case 'A': key = Key::Up; return true;
    case 'B': key = Key::Down; return true;
    case 'C': key = Key::Right; return true;
    case 'D': key = Key::Left; return true;
    case 'H': key = Key::Home; return true;
    case 'F': key = Key::End; return true;
    case 'P': key = Key::F1; return true;
    case 'Q': key = Key::F2; return true;
    case 'R': key = Key::F3; return true;
    case 'S': key = Key::F4; return true;
    default: return false;
  }
}

TerminalEvent KeyEvent(uint16_t word) {
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::Key;
  e.keyWord = word;
  return e;
}

Decoded Swallow(size_t n) {
  return Decoded{n, TerminalEvent{}};
}
Decoded GiveKey(size_t n, uint16_t word) {
  return Decoded{n, KeyEvent(word)};
}
Decoded NeedMore() {
  return Decoded{0, TerminalEvent{}};
}
Decoded GiveReply(std::string_view bytes) {
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::Reply;
  e.reply = std::string(bytes);
  return Decoded{bytes.size(), e};
}

// A reply string is not cut short by the escape delay: over a slow link its end may come much
// later. Past this length it is no reply and is dropped.
constexpr size_t kLongestReply = 1024;

// The terminal's answers to XTGETTCAP (ESC P 1 + r, ESC P 0 + r) and DECRQSS (ESC P 1 $ r),
// a device control string to its string terminator (ESC \ or BEL). Anything else after
// ESC P is Alt with P and what follows; a start of a reply that may go on waits for more.
std::optional<Decoded> DecodeReplyString(std::string_view b, bool complete) {
  constexpr std::string_view kStarts[] = {"\x1bP1+r", "\x1bP0+r", "\x1bP1$r", "\x1bP0$r"};
  bool started = false;
  for (std::string_view start : kStarts) {
    if (b.size() < start.size() && start.starts_with(b))
      return complete ? std::nullopt : std::optional(NeedMore());
    started = started || b.starts_with(start);
  }
  if (!started) return std::nullopt;
  for (size_t i = 4; i < b.size(); ++i) {
    if (b[i] == '\a') return GiveReply(b.substr(0, i + 1));
    if (b[i] == '\x1b' && i + 1 < b.size()) {
      if (b[i + 1] == '\\') return GiveReply(b.substr(0, i + 2));
      return Swallow(i);  // broken off by another sequence: what came so far goes
    }
  }
  return b.size() >= kLongestReply ? Swallow(b.size()) : NeedMore();
}

// Alt with a character typed after Esc. The number row gives F1 .. F10.
uint16_t AltOf(char c) {
  if (c >= '1' && c <= '9') return FunctionKeyWord(c - '0');
  if (c == '0') return FunctionKeyWord(10);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return AltLetterKeyWord(c);
  switch (c) {
    case '\r':
    case '\n': return 0x1C00;
    case '\t': return 0xA500;
    case 0x7F:
    case 0x08: return 0x0E00;
    default: break;
  }
  if (c >= 0x01 && c <= 0x1A) return AltLetterKeyWord(static_cast<char>(c + '@'));
  if (c > 0x20 && c < 0x7F) return AltKeyWord(c);
  return 0;
}

// The key word of the CP437 character for a Unicode code point typed on the terminal.
uint16_t CharacterWord(char32_t cp) {
  if (cp < 0x80) return PrintableKeyWord(static_cast<char>(cp));
  for (int ch = 0x80; ch < 0x100; ++ch) {
    if (kCp437ToUnicode[static_cast<size_t>(ch)] == cp) return KeyWord(0, static_cast<uint8_t>(ch));
  }
  return 0;
}

// Alt with a digit or a letter in its 8-bit form: the character with bit 7 set, as xterm
// sends it with its default resources (U+00B1 for Alt-1, U+00E1 for Alt-a); 0 for the rest.
uint16_t EightBitAlt(char32_t cp) {
  if (cp < 0xB0 || cp > 0xFF) return 0;
  const char c = static_cast<char>(cp & 0x7F);
  const bool digit = c >= '0' && c <= '9';
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return digit || letter ? AltOf(c) : 0;
}

// A character above ASCII: an 8-bit Alt form, or the CP437 character it is.
Decoded GiveCharacter(size_t n, char32_t cp) {
  uint16_t word = EightBitAlt(cp);
  if (word == 0) word = CharacterWord(cp);
  return word == 0 ? Swallow(n) : GiveKey(n, word);
}

// One byte or UTF-8 character, no Esc. Without UTF-8 a byte above 7Fh is one character.
Decoded DecodePlain(std::string_view b, bool complete, bool utf8) {
  const auto c = static_cast<unsigned char>(b[0]);
  switch (c) {
    case 0x00: return GiveKey(1, 0x0300);  // Ctrl-@ (Ctrl-2)
    case 0x08:
    case 0x7F: return GiveKey(1, kKeyBackspace);
    case 0x09: return GiveKey(1, kKeyTab);
    case 0x0A:
    case 0x0D: return GiveKey(1, kKeyEnter);
    case 0x1C: return GiveKey(1, 0x2B1C);
    case 0x1D: return GiveKey(1, 0x1B1D);
    case 0x1E: return GiveKey(1, 0x071E);
    case 0x1F: return GiveKey(1, 0x0C1F);
    default: break;
  }
  if (c < 0x20) return GiveKey(1, CtrlLetterKeyWord(static_cast<char>(c + '@')));
  if (c < 0x80) return GiveKey(1, PrintableKeyWord(static_cast<char>(c)));
  if (!utf8) return GiveCharacter(1, c);
  // UTF-8.
  size_t length = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    length = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    cp = c & 0x07;
  } else {
    return Swallow(1);
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= b.size()) return complete ? Swallow(i) : NeedMore();
    const auto cont = static_cast<unsigned char>(b[i]);
    if ((cont & 0xC0) != 0x80) return Swallow(i);
    cp = (cp << 6) | (cont & 0x3F);
  }
  return GiveCharacter(length, cp);
}

int ParseNumber(std::string_view text) {
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 100000) break;
  }
  return n;
}

// Parameters of a control sequence: "1;5" -> {1, 5}; sub-parameters after ':' are dropped.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> out;
  size_t start = 0;
  for (;;) {
    const size_t semi = text.find(';', start);
    out.push_back(ParseNumber(text.substr(start, semi - start)));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return out;
}

Decoded MouseFromSgr(size_t n, const std::vector<int>& p, char final) {
  if (p.size() < 3) return Swallow(n);
  const int cb = p[0];
  if (cb & 64) return Swallow(n);  // the wheel: the PC mouse has none
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::Mouse;
  e.mouse.button = static_cast<uint8_t>(cb & 3);
  e.mouse.action = final == 'm'     ? MouseReport::Action::Release
                   : (cb & 32) != 0 ? MouseReport::Action::Motion
                                    : MouseReport::Action::Press;
  e.mouse.column = p[1] - 1;
  e.mouse.row = p[2] - 1;
  return Decoded{n, e};
}

// CSI ... as xterm, the Linux console, rxvt and the kitty keyboard protocol send them.
Decoded DecodeCsi(std::string_view b, bool complete) {
  if (b.size() < 3) return complete ? GiveKey(2, AltOf('[')) : NeedMore();
  if (b[2] == '[') {  // Linux console F1..F5: CSI [ A..E
    if (b.size() < 4) return complete ? Swallow(3) : NeedMore();
    if (b[3] >= 'A' && b[3] <= 'E') return GiveKey(4, FunctionKeyWord(b[3] - 'A' + 1));
    return Swallow(4);
  }
  if (b[2] == 'M') {  // the old mouse encoding: CSI M b x y, each plus 32
    if (b.size() < 6) return complete ? Swallow(b.size()) : NeedMore();
    const int cb = static_cast<unsigned char>(b[3]) - 32;
    if (cb & 64) return Swallow(6);
    TerminalEvent e;
    e.kind = TerminalEvent::Kind::Mouse;
    e.mouse.button = static_cast<uint8_t>(cb & 3);
    e.mouse.action = (cb & 3) == 3    ? MouseReport::Action::Release
                     : (cb & 32) != 0 ? MouseReport::Action::Motion
                                      : MouseReport::Action::Press;
    e.mouse.column = static_cast<unsigned char>(b[4]) - 33;
    e.mouse.row = static_cast<unsigned char>(b[5]) - 33;
    return Decoded{6, e};
  }
  size_t i = 2;
  char marker = 0;
  if (b[i] == '<' || b[i] == '=' || b[i] == '>' || b[i] == '?') marker = b[i++];
  const size_t paramStart = i;
  while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  const std::string_view params = b.substr(paramStart, i - paramStart);
  // rxvt ends Shift forms with '$', which is otherwise an intermediate byte.
  if (i < b.size() && b[i] == '$' && marker == 0) {
    Key key;
    if (TildeKey(ParseNumber(params), key)) return GiveKey(i + 1, WordOf(key, kShift));
    return Swallow(i + 1);
  }
  while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
  if (i >= b.size()) return complete ? Swallow(b.size()) : NeedMore();
  const char final = b[i];
  const size_t n = i + 1;
  if (final < 0x40 || final > 0x7E) return Swallow(i);  // broken off: drop what came so far
  const std::vector<int> p = Parameters(params);
  if (marker == '<' && (final == 'M' || final == 'm')) return MouseFromSgr(n, p, final);
  if (marker == '?' && final == 'c') return GiveReply(b.substr(0, n));  // device attributes
  if (marker != 0 || n - paramStart - 1 != params.size()) return Swallow(n);
  const uint8_t mods = p.size() >= 2 ? ModifiersFromParameter(p[1]) : 0;
  Key key;
  switch (final) {
    case '~':
      if (TildeKey(p[0], key)) return GiveKey(n, WordOf(key, mods));
      return Swallow(n);
    case '^':  // rxvt: Ctrl
      if (TildeKey(p[0], key)) return GiveKey(n, WordOf(key, kCtrl));
      return Swallow(n);
    case '@':  // rxvt: Ctrl-Shift
      if (TildeKey(p[0], key)) return GiveKey(n, WordOf(key, kCtrl | kShift));
      return Swallow(n);
    case 'Z': return GiveKey(n, kKeyShiftTab);
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift and an arrow
      LetterKey(static_cast<char>(final - 32), key);
      return GiveKey(n, WordOf(key, kShift));
    case 'u': {  // CSI code ; modifiers u
      const uint8_t m = p.size() >= 2 ? ModifiersFromParameter(p[1]) : 0;
      switch (p[0]) {
        case 9: return GiveKey(n, WordOf(Key::Tab, m));
        case 13: return GiveKey(n, WordOf(Key::Enter, m));
        case 27: return GiveKey(n, WordOf(Key::Esc, m));
        case 127: return GiveKey(n, WordOf(Key::Backspace, m));
        default: break;
      }
      if (p[0] > 0x20 && p[0] < 0x7F) {
        const char c = static_cast<char>(p[0]);
        if (m & kAlt) return GiveKey(n, AltOf(c));
        if ((m & kCtrl) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
          return GiveKey(n, CtrlLetterKeyWord(c));
        }
        return GiveKey(n, PrintableKeyWord(c));
      }
      return Swallow(n);
    }
    default: break;
  }
  if (LetterKey(final, key)) return GiveKey(n, WordOf(key, mods));
  return Swallow(n);
}

// SS3 ...: the cursor and function keys in application mode, and the keypad.
Decoded DecodeSs3(std::string_view b, bool complete) {
  if (b.size() < 3) return complete ? GiveKey(2, AltOf('O')) : NeedMore();
  size_t i = 2;
  while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
  if (i >= b.size()) return complete ? Swallow(b.size()) : NeedMore();
  const char final = b[i];
  const size_t n = i + 1;
  const std::vector<int> p = Parameters(b.substr(2, i - 2));
  const uint8_t mods = ModifiersFromParameter(p.back());
  Key key;
  if (LetterKey(final, key)) return GiveKey(n, WordOf(key, mods));
  if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl and an arrow
    LetterKey(static_cast<char>(final - 32), key);
    return GiveKey(n, WordOf(key, kCtrl));
  }
  // The keypad in application mode, as the keypad's own keys (NumLock on).
  static constexpr std::string_view kKeypad = "jklmnopqrstuvwxyM";
  static constexpr std::array<uint16_t, 17> kKeypadWords = {
      0x372A, 0x4E2B, 0x332C, 0x4A2D, 0x532E, 0x352F, 0x5230, 0x4F31, 0x5032,
      0x5133, 0x4B34, 0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939, 0x1C0D};
  if (const size_t k = kKeypad.find(final); k != std::string_view::npos) {
    return GiveKey(n, kKeypadWords[k]);
  }
  return Swallow(n);
}

}  // namespace

Decoded DecodeInput(std::string_view b, bool complete, std::span<const KnownSequence> extra,
                    bool utf8) {
  if (b.empty()) return NeedMore();
  if (b[0] != '\x1b') return DecodePlain(b, complete, utf8);

  // The terminal's own description first: the longest of its sequences that starts the bytes.
  const KnownSequence* best = nullptr;
  for (const KnownSequence& k : extra) {
    if (k.sequence.size() > 1 && b.starts_with(k.sequence) &&
        (best == nullptr || k.sequence.size() > best->sequence.size())) {
      best = &k;
    }
  }
  if (best != nullptr) return GiveKey(best->sequence.size(), best->keyWord);

  if (b.size() == 1) return complete ? GiveKey(1, kKeyEsc) : NeedMore();
  if (b[1] == 'P') {
    if (std::optional<Decoded> reply = DecodeReplyString(b, complete)) return *reply;
  }
  switch (b[1]) {
    case '[': return DecodeCsi(b, complete);
    case 'O': return DecodeSs3(b, complete);
    case '\x1b': {
      // Esc Esc [ ... : some terminals send Alt with a key this way.
      if (b.size() >= 3 && (b[2] == '[' || b[2] == 'O')) {
        Decoded inner = DecodeInput(b.substr(1), complete, extra, utf8);
        if (inner.consumed == 0) return inner;
        inner.consumed += 1;
        if (inner.event.kind == TerminalEvent::Kind::Key) {
          for (const auto& w : kModifiedKeys) {
            if (w.plain == inner.event.keyWord || w.shift == inner.event.keyWord) {
              inner.event.keyWord = w.alt;
              break;
            }
          }
        }
        return inner;
      }
      if (b.size() == 2 && !complete) return NeedMore();
      return GiveKey(1, kKeyEsc);
    }
    default: break;
  }
  const uint16_t alt = AltOf(b[1]);
  if (alt != 0) return GiveKey(2, alt);
  // Esc before something that is no Alt combination: the Esc key, then that.
  return GiveKey(1, kKeyEsc);
}

}  // namespace frontends
