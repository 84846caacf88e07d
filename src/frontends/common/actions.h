#pragma once
// The headless runner's actions, one row each: the word a script spells, its argument and its
// help. The runner's parser finds an action by its row (frontends/headless/script.cc), and
// --help and the man page's Actions list the rows, so the three cannot drift apart. Keys are
// not rows: any key name, or one printable character, is a key.

#include <cstdint>
#include <span>
#include <string_view>

namespace frontends {

enum class ActionName : uint8_t { Text, Mouse, Wait, Screen, Dump, Tones, Time, Png, Gif };

struct ActionRow {
  std::string_view word = {};      // "wait:" (a colon before its argument) or "screen"
  std::string_view argument = {};  // "SECONDS"; empty when it takes none
  ActionName name = ActionName::Screen;
  std::string_view help = {};  // --help's text, and the first sentence of its man page entry
  std::string_view more = {};  // the man page's further sentences
};

// Every action in the order --help and the man page list them; one word may have two rows for
// two forms of its argument (png:).
std::span<const ActionRow> ActionTable();

// The row of the action that text spells ("wait:3", "screen"), or null: a key or a bad word.
const ActionRow* FindAction(std::string_view text);

}  // namespace frontends
