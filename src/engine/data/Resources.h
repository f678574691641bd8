#pragma once
// The assets folder and the templates loaded from it by path. Game code asks for resources by their path
// under resources/ ("EatableObstacles/Palm3"); data names templates by their path under the assets folder
// ("templates/Coin"). Parsed templates are cached. Main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/ProblemList.h"

namespace burrow::engine {

class Resources {
 public:
  // Also forgets every cached template. The default is "assets" in the working folder.
  static void SetAssetsFolder(std::filesystem::path folder);
  static const std::filesystem::path& AssetsFolder();

  // resources/<path>.json. Null, after logging an error naming the path, when it is missing or broken.
  static TemplateRef Load(std::string_view path);
  // <assetPath>.json, e.g. "templates/Coin". Null, after logging, when missing or broken.
  static TemplateRef LoadTemplate(std::string_view assetPath);
  // The same, but the file's problems are added to `problems` and nothing is logged; a missing file just
  // gives null (the caller names what wanted it).
  static TemplateRef LoadTemplate(std::string_view assetPath, ProblemList& problems);

  // True for a relative path that stays inside the assets folder: no leading '/', no '..' or empty
  // segments, no backslashes. Outside data must never pick a file elsewhere.
  static bool IsSafePath(std::string_view relativePath);
  // No real asset comes near this; a larger file is refused unread.
  static constexpr uintmax_t kMaxFileBytes = 32u << 20;

  // A file of the assets folder by its relative path with extension; nullopt (error filled) when it
  // cannot be read or the path is not safe.
  static std::optional<std::string> ReadFile(std::string_view relativePath, std::string* error = nullptr);
  // A regular file (or a link to one) that may be read.
  static bool FileExists(std::string_view relativePath);
  // Why the path is no file to read, for messages: "no file X", "X is a folder, not a file", "X is a FIFO,
  // not a file", "X is a loop of symbolic links"; empty when it is one.
  static std::string FileProblem(std::string_view relativePath);

  // Asset paths of the templates in the cache, sorted.
  static std::vector<std::string> CachedTemplatePaths();
  static void ClearCache();
};

}  // namespace burrow::engine
