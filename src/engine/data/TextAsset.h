#pragma once
// A text file of the assets folder (name lists, tuning tables), read whole as UTF-8 when its field is loaded.
#include <string>

namespace burrow::engine {

// In data: the file's path relative to the assets folder, with its extension ("text/Names.txt").
struct TextAsset {
  std::string path = {};
  std::string text = {};  // without a leading byte-order mark
  friend bool operator==(const TextAsset&, const TextAsset&) = default;
};

}  // namespace burrow::engine
