/*
 * Turns asset paths into parsed templates and keeps the good ones in a process-wide cache. A load
 * looks in the cache first, then goes through ReadFile, which checks the path and the kind of file
 * before reading, and on to TemplateFile::Parse. The overload taking a problem list does the work
 * and stays silent; the other entry points reach it through LoadLogged, which turns a failure into
 * log lines. Folder and cache sit together in one state without a lock.
 */
#include "engine/data/Resources.h"
#include "platform/Files.h"
#include "platform/MemoryPool.h"

#include <map>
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
  // Cache keys are paths relative to the folder, so entries from the old folder would answer for
  // files of the new one.
  ClearCache();
}

const std::filesystem::path& Resources::AssetsFolder() { return State().folder; }

// Judges the text alone and never looks at the disk. Each pass takes one segment: "templates/Coin"
// gives "templates" and "Coin" and passes, while "a//b" is refused at its empty middle segment and
// "a/../b" at the second.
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

std::string Resources::FileProblem(std::string_view relativePath) {
  if (!IsSafePath(relativePath)) return "'" + std::string(relativePath) + "' is not a path inside the assets folder";
  const std::string name(relativePath);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(AssetsFolder() / name, ec);
  // A missing file can arrive with an error code set, so that code is let through to the switch,
  // which words it as "no file".
  if (ec && ec != std::errc::no_such_file_or_directory) {
    if (ec == std::errc::too_many_symbolic_link_levels) return name + " is a loop of symbolic links";
    return "cannot look at " + name + ": " + ec.message();
  }
  switch (status.type()) {
    case std::filesystem::file_type::regular: return "";
    case std::filesystem::file_type::not_found: return "no file " + name;
    case std::filesystem::file_type::directory: return name + " is a folder, not a file";
    case std::filesystem::file_type::fifo: return name + " is a FIFO, not a file";
    case std::filesystem::file_type::socket: return name + " is a socket, not a file";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character: return name + " is a device, not a file";
    default: return name + " is not a regular file";
  }
}

std::optional<std::string> Resources::ReadFile(std::string_view relativePath, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // This comes before the file is opened because opening a FIFO, for one, could block until
  // something writes to it.
  if (std::string problem = FileProblem(relativePath); !problem.empty()) return fail(std::move(problem));
  std::filesystem::path full = AssetsFolder() / std::string(relativePath);
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(full, ec);
  // When the size cannot be had, the read below goes ahead and supplies the error; it is handed
  // the same limit.
  if (!ec && size > kMaxFileBytes)
    return fail(std::string(relativePath) + " holds " + std::to_string(size >> 20) + " MB; an asset file may hold at most " +
                std::to_string(kMaxFileBytes >> 20) + " MB");
  std::string readError;
  std::optional<std::string> text = platform::ReadFile(full, &readError, kMaxFileBytes);
  if (!text) return fail(std::move(readError));
  return text;
}

bool Resources::FileExists(std::string_view relativePath) { return FileProblem(relativePath).empty(); }

TemplateRef Resources::LoadTemplate(std::string_view assetPath, ProblemList& problems) {
  ResourceState& state = State();
  if (auto it = state.templates.find(assetPath); it != state.templates.end()) return it->second;
  platform::MemoryPool::PoolScope cached;
  std::string fileName = std::string(assetPath) + ".json";
  auto text = ReadFile(fileName);
  if (!text) return nullptr;
  // The file gets its own list so that problems the caller had collected before do not count
  // against it. A file with even one problem is not cached and is read again at the next request.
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
  } else if (std::string why = Resources::FileProblem(fileName); !why.empty()) {
    Log::Error(label + " couldn't be loaded: " + why);
  } else {
    Log::Error(label + " couldn't be loaded: its file has problems");
    problems.LogAll();
  }
  return nullptr;
}

}  // namespace

TemplateRef Resources::LoadTemplate(std::string_view assetPath) {
  // Looking here first saves building LoadLogged's std::string argument; the map's std::less<>
  // lets it search by string_view without making a key.
  if (auto it = State().templates.find(assetPath); it != State().templates.end()) return it->second;
  return LoadLogged("Template", assetPath, std::string(assetPath));
}

TemplateRef Resources::Load(std::string_view path) {
  // Reused between calls (main thread only): looking up a cached resource allocates nothing.
  static std::string assetPath;
  // "EatableObstacles/Palm3" becomes the key "resources/EatableObstacles/Palm3"; ".json" is added
  // only when a file is needed.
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
