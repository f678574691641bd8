#include "engine/data/Resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/TemplateFile.h"

namespace burrow::engine {
namespace {

struct ResourceState {
  std::filesystem::path folder = "assets";
  std::map<std::string, std::shared_ptr<const TemplateFile>, std::less<>> templates;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

}  // namespace

void Resources::SetAssetsFolder(std::filesystem::path folder) {
  State().folder = std::move(folder);
  ClearCache();
}

const std::filesystem::path& Resources::AssetsFolder() { return State().folder; }

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> Resources::ReadFile(std::string_view relativePath, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!IsSafePath(relativePath)) return fail("'" + std::string(relativePath) + "' is not a path inside the assets folder");
  std::filesystem::path full = AssetsFolder() / std::string(relativePath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) return fail("no file " + std::string(relativePath));
  std::ifstream in(full, std::ios::binary);
  if (!in) return fail("cannot open " + std::string(relativePath));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return fail("cannot read " + std::string(relativePath));
  return std::move(text).str();
}

bool Resources::FileExists(std::string_view relativePath) {
  if (!IsSafePath(relativePath)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(AssetsFolder() / std::string(relativePath), ec);
}

TemplateRef Resources::LoadTemplate(std::string_view assetPath, ProblemList& problems) {
  ResourceState& state = State();
  if (auto it = state.templates.find(assetPath); it != state.templates.end()) return it->second;
  std::string fileName = std::string(assetPath) + ".json";
  auto text = ReadFile(fileName);
  if (!text) return nullptr;
  ProblemList found;
  auto file = TemplateFile::Parse(std::string(assetPath), *text, found);
  problems.Append(found);
  if (!file || !found.Empty()) return nullptr;
  state.templates.emplace(std::string(assetPath), file);
  return file;
}

namespace {

// `kind` and `asked` name what the caller asked for ("Resource", "EatableObstacles/Palm3"); the messages are
// only put together when something is wrong, so a cached template costs no string building.
TemplateRef LoadLogged(std::string_view kind, std::string_view asked, const std::string& assetPath) {
  if (auto it = State().templates.find(assetPath); it != State().templates.end()) return it->second;
  ProblemList problems;
  TemplateRef loaded = Resources::LoadTemplate(assetPath, problems);
  if (loaded) return loaded;
  const std::string label = std::string(kind) + " '" + std::string(asked) + "'";
  std::string fileName = assetPath + ".json";
  if (!Resources::IsSafePath(fileName)) {
    Log::Error(label + " couldn't be loaded: not a path inside the assets folder");
  } else if (!Resources::FileExists(fileName)) {
    Log::Error(label + " couldn't be loaded: no file " + fileName);
  } else {
    Log::Error(label + " couldn't be loaded: its file has problems");
    problems.LogAll();
  }
  return nullptr;
}

}  // namespace

TemplateRef Resources::LoadTemplate(std::string_view assetPath) {
  if (auto it = State().templates.find(assetPath); it != State().templates.end()) return it->second;
  return LoadLogged("Template", assetPath, std::string(assetPath));
}

TemplateRef Resources::Load(std::string_view path) {
  // Reused between calls (main thread only): looking up a cached resource allocates nothing.
  static std::string assetPath;
  assetPath.assign("resources/").append(path);
  return LoadLogged("Resource", path, assetPath);
}

std::vector<std::string> Resources::CachedTemplatePaths() {
  std::vector<std::string> paths;
  for (const auto& [path, file] : State().templates) paths.push_back(path);
  return paths;
}

void Resources::ClearCache() { State().templates.clear(); }

}  // namespace burrow::engine
