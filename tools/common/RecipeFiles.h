#pragma once
// What every generator under tools/ does with its inputs: recipe files and folders of them, read whole.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace burrow::tools {

inline std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each input as it is, a folder as the .json files in it; sorted, so the output never depends on the order
// the file system lists them in.
inline std::vector<std::filesystem::path> RecipeFiles(const std::vector<std::filesystem::path>& inputs) {
  std::vector<std::filesystem::path> recipes;
  for (const std::filesystem::path& input : inputs) {
    std::error_code ec;
    if (std::filesystem::is_directory(input, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(input, ec))
        if (entry.path().extension() == ".json") recipes.push_back(entry.path());
    } else {
      recipes.push_back(input);
    }
  }
  std::sort(recipes.begin(), recipes.end());
  return recipes;
}

}  // namespace burrow::tools
