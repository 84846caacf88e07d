#pragma once
// The files a fuzzer process has seen: a small set, kept apart from the targets so that its
// own comparisons carry no coverage hooks (they would count as the game's behaviour).

#include <string>

namespace fuzz {

// Whether file was noted before in this process.
bool Seen(const std::string& file);
// Notes file; the oldest notes go when the set is full.
void Note(const std::string& file);

}  // namespace fuzz
