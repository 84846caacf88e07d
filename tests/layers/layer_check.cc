/*
 * Reads a table of layers and checks a source tree's includes against it, so that a folder
 * includes only from layers below its own. ReadTable turns the rows into layers and checks the
 * table itself. CheckTree then looks up the folder of each file and of each quoted include in
 * those layers, and gathers the includes between folders into a graph, which FindCycle searches
 * once all files are read. Broken rules become lines of text in a findings list and the check goes
 * on, so one run can name many.
 */
#include "layers/layer_check.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace doralu::layers {

namespace {

namespace fs = std::filesystem;

// One include between two folders, where it was first seen.
struct Edge {
  std::string from;
  std::string to;
  std::string where;  // "src/x/y.cc:12"
};

// The pointer leads into the table, so it holds only until the vector grows. ReadTable, which is
// still adding rows, just compares it with null.
const Layer* FindByName(const std::vector<Layer>& table, const std::string& name) {
  for (const Layer& layer : table) {
    if (layer.name == name) return &layer;
  }
  return nullptr;
}

// The match is exact: a row for folder a does not cover a/b, which needs a row of its own.
const Layer* FindByFolder(const std::vector<Layer>& table, const std::string& folder) {
  for (const Layer& layer : table) {
    if (layer.folder == folder) return &layer;
  }
  return nullptr;
}

// The names of every layer below `layer`, directly or further down.
std::set<std::string> AllBelow(const std::vector<Layer>& table, const Layer& layer) {
  std::set<std::string> seen;
  std::vector<std::string> todo = layer.below;
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    // A layer reached by two ways is expanded once, and the walk ends even if a row names itself.
    if (!seen.insert(name).second) continue;
    // A name without a row stays in the result but leads no further.
    if (const Layer* below = FindByName(table, name)) {
      todo.insert(todo.end(), below->below.begin(), below->below.end());
    }
  }
  return seen;
}

std::string Join(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text.empty() ? "none" : text;
}

// Depth-first search for a cycle through `folder`; `path` holds the edges taken so far.
bool FindCycle(const std::map<std::string, std::vector<Edge>>& graph, const std::string& folder,
               std::set<std::string>& done, std::vector<const Edge*>& path) {
  const auto out = graph.find(folder);
  if (out == graph.end()) return false;
  for (const Edge& edge : out->second) {
    // The starts of the edges in path are the folders being visited now, so an edge back to one of
    // them closes a cycle.
    const bool onPath =
        std::any_of(path.begin(), path.end(), [&](const Edge* e) { return e->from == edge.to; });
    path.push_back(&edge);
    if (onPath) {
      // Keep only the edges from the first visit of edge.to on.
      const auto first =
          std::find_if(path.begin(), path.end(), [&](const Edge* e) { return e->from == edge.to; });
      // With a->b, b->c and then c->b, the first edge from b is the second one, so a->b is dropped
      // and b->c, c->b remain.
      path.erase(path.begin(), first);
      return true;
    }
    // On success path is left as it is, since it is the answer; only a fruitless edge is popped.
    if (!done.contains(edge.to) && FindCycle(graph, edge.to, done, path)) return true;
    path.pop_back();
  }
  // Marked only after all its edges failed, so later searches can skip it.
  done.insert(folder);
  return false;
}

// A folder that holds several layers (its own and those of its subfolders) holds a run of the
// table's rows, so that the tree reads in the layer order: a layer of another folder between
// two of them would stand, in the tree, below the one and above the other.
void CheckFoldersHoldRuns(const std::string& tableName, const std::vector<Layer>& layers,
                          std::vector<std::string>& findings) {
  std::map<std::string, std::vector<size_t>> held;  // folder -> the rows of the layers in it
  for (size_t row = 0; row < layers.size(); ++row) {
    // Folder a/b counts for a/b and for a; the empty path ends the climb.
    for (fs::path folder = layers[row].folder; !folder.empty(); folder = folder.parent_path()) {
      held[folder.generic_string()].push_back(row);
    }
  }
  for (const auto& [folder, rows] : held) {
    for (size_t i = 1; i < rows.size(); ++i) {
      // Rows were added in rising order, so a run has steps of one. Rows 2, 3, 5 break at 5, and
      // row 4 is named as the one between.
      if (rows[i] == rows[i - 1] + 1) continue;
      findings.push_back(tableName + ": folder " + folder + " holds " + layers[rows[i - 1]].name +
                         " and " + layers[rows[i]].name + ", but " + layers[rows[i - 1] + 1].name +
                         " stands between them in the order");
      break;
    }
  }
}

}  // namespace

std::vector<Layer> ReadTable(const fs::path& table, std::vector<std::string>& findings) {
  std::vector<Layer> layers;
  std::ifstream in(table);
  if (!in) findings.push_back(table.string() + ": cannot be read");
  std::string line;
  // Skipped lines count too, so the number is the line in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Layer layer;
    fields >> layer.name >> layer.folder;
    const std::string where = table.filename().string() + ":" + std::to_string(number) + ": ";
    if (layer.folder.empty()) {
      findings.push_back(where + "a layer needs a name and a folder");
      continue;
    }
    for (std::string name; fields >> name;) {
      // The row itself is not in layers yet, so a layer that names itself is reported as well.
      if (FindByName(layers, name) == nullptr) {
        findings.push_back(where + layer.name + " lies on " + name +
                           ", which is not a layer on an earlier row");
      }
      layer.below.push_back(name);
    }
    // Must come before the push_back below, or each row would find itself.
    if (FindByName(layers, layer.name) != nullptr ||
        FindByFolder(layers, layer.folder) != nullptr) {
      findings.push_back(where + "layer " + layer.name + " or folder " + layer.folder +
                         " is in the table twice");
    }
    layers.push_back(layer);
  }
  CheckFoldersHoldRuns(table.filename().string(), layers, findings);
  return layers;
}

std::vector<std::string> CheckTree(const fs::path& root, const std::vector<Layer>& table) {
  // Group 2 runs to the last slash: "pc/live/clock.h" gives pc/live. Includes in angle brackets or
  // without a folder do not match and are not checked.
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"(([^"]+)/[^"/]+)")re");
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const fs::path ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".cc" || ext == ".h")) files.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting keeps the findings, and the place each edge was
  // first seen, the same from run to run.
  std::sort(files.begin(), files.end());

  std::vector<std::string> findings;
  std::map<std::string, std::vector<Edge>> graph;
  const std::string shown = root.filename().string() + "/";
  for (const fs::path& file : files) {
    const std::string relative = fs::relative(file, root).generic_string();
    const std::string folder = fs::path(relative).parent_path().generic_string();
    const Layer* own = FindByFolder(table, folder);
    if (own == nullptr) {
      findings.push_back(shown + relative + ": folder " + folder + " is in no layer");
      continue;
    }
    const std::set<std::string> allowed = AllBelow(table, *own);
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, kInclude)) continue;
      const std::string where = shown + relative + ":" + std::to_string(number);
      const std::string target = match[2].str();
      // This also keeps edges from a folder to itself out of the graph.
      if (target == folder) continue;
      const Layer* included = FindByFolder(table, target);
      if (included == nullptr) {
        findings.push_back(where + ": includes " + match[1].str() +
                           ", whose folder is in no layer");
        continue;
      }
      if (!allowed.contains(included->name)) {
        findings.push_back(where + ": " + own->name + " includes " + match[1].str() + " of " +
                           included->name + ", which is not below it (below it: " + Join(allowed) +
                           ")");
      }
      // An include reported just above is still added, so a cycle it closes is found too.
      std::vector<Edge>& out = graph[folder];
      // One edge for each pair of folders, with the place of the first include.
      if (std::none_of(out.begin(), out.end(), [&](const Edge& e) { return e.to == target; })) {
        out.push_back({folder, target, where});
      }
    }
  }

  std::set<std::string> done;
  for (const auto& [folder, edges] : graph) {
    std::vector<const Edge*> path;
    if (done.contains(folder) || !FindCycle(graph, folder, done, path)) continue;
    // The last edge ends where the first begins, so the text reads b -> c -> b.
    std::string text = "cycle between folders: " + path.front()->from;
    std::string places;
    for (const Edge* edge : path) {
      text += " -> " + edge->to;
      places += (places.empty() ? "" : ", ") + edge->where;
    }
    findings.push_back(text + " (" + places + ")");
    // One cycle is enough to name; its folders are not searched again.
    for (const Edge* edge : path) done.insert(edge->from);
  }
  return findings;
}

}  // namespace doralu::layers
