#pragma once
// JSON text from outside the program (asset files, the preferences file) read into a document with the limits
// such text needs. Parsing never recurses, whatever the nesting; values nested deeper than the limit are left
// out of the document (copying or printing them would recurse that deep), and keys given twice in one object
// are noted, since the parser alone would silently keep the last. Each note names the value's path.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace burrow::engine {

struct JsonReadNote {
  enum class Kind { LeftOut, KeyTwice };
  Kind kind = Kind::LeftOut;
  std::string path = {};     // where in the document: "objects[2].components[0].fields", "" for the top
  std::string message = {};  // "key 'radius' given twice"
  std::string topKey = {};   // the member of the top-level object it is inside (or is); empty if none
};

struct JsonReadResult {
  std::optional<nlohmann::json> document = std::nullopt;  // none when the text is not JSON at all
  std::string syntaxError = {};                          // why not: "parse error at line 3, column 7: ..."
  std::vector<JsonReadNote> notes = {};                   // values left out, keys given twice
};

// `maxDepth` counts containers: a flat object is depth 1.
JsonReadResult ReadJson(std::string_view text, int maxDepth);

// "objects[2].fields" + "radius" -> "objects[2].fields.radius".
std::string JoinJsonPath(const std::string& path, std::string_view key);

}  // namespace burrow::engine
