#pragma once
// The headless runner's script: keys, mouse moves, waits and output actions, in order.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace frontends {

struct Action {
  enum class Kind : uint8_t { Key, Mouse, Wait, Screen, Dump, Tones, Time, Png };
  Kind kind = Kind::Key;
  uint16_t keyWord = 0;     // Key
  int row = 1, column = 1;  // Mouse: the text cell, 1-based
  uint8_t buttons = 0;      // Mouse: MouseButton bits
  uint64_t waitUs = 0;      // Wait
  std::string file;         // Dump, Png
  bool operator==(const Action&) const = default;
};

// True for the actions that print or write something.
bool IsOutputAction(const Action& action);

// Parses the actions; `text:STRING` becomes one key per character. On an error, returns a
// message naming the action.
std::optional<std::string> ParseActions(std::span<const std::string> texts,
                                        std::vector<Action>& out);

}  // namespace frontends
