#pragma once
// The layer check: every `#include "folder/..."` of a source tree against the table of layers
// (src/layers.txt). A file may include its own folder and the layers below its own; anything
// else, a folder the table does not know, and a cycle between folders is a finding, named by
// file and line.

#include <filesystem>
#include <string>
#include <vector>

namespace doralu::layers {

struct Layer {
  std::string name;
  std::string folder;              // under the source root, such as "frontends/common"
  std::vector<std::string> below;  // the layers directly below it
};

// Reads the table; a malformed row, or a layer below one that is not on an earlier row, is added
// to `findings`.
std::vector<Layer> ReadTable(const std::filesystem::path& table,
                             std::vector<std::string>& findings);

// Checks every .cc and .h file under `root` against `table`; returns the findings, one a line,
// each starting with the file (relative to the root's parent, such as "src/games/x.cc:12:").
std::vector<std::string> CheckTree(const std::filesystem::path& root,
                                   const std::vector<Layer>& table);

}  // namespace doralu::layers
