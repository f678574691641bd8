/*
 * Finds problems in asset files by really building them: each scene or template goes into a World
 * local to its check, and whatever goes wrong is appended to one shared ProblemList. ValidateAll
 * drives the rest, scenes first and templates second, because building scenes fills the template
 * cache that its last loop goes through. The needs set by SetBuildListNeeds are kept in a static
 * and read only by ValidateAll, so they must be set before it runs.
 */
#include "engine/data/AssetValidator.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateFile.h"
#include "engine/data/ValueCodec.h"
#include "platform/MemoryPool.h"

namespace burrow::engine {
namespace {

// Asset paths (without ".json") of every JSON file under `folder` of the assets folder, sorted.
std::vector<std::string> JsonFilesUnder(const std::string& folder, ProblemList& problems) {
  std::vector<std::string> paths;
  std::filesystem::path root = Resources::AssetsFolder() / folder;
  std::error_code ec;
  // A folder that does not exist gives an empty list and no problem.
  if (!std::filesystem::is_directory(root, ec)) return paths;
  auto options = std::filesystem::directory_options::skip_permission_denied;
  // increment(ec) sets ec afresh, so an error left by one entry skips only that entry, while an
  // error of the walk itself ends the loop and is reported below.
  for (auto it = std::filesystem::recursive_directory_iterator(root, options, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::string relative = std::filesystem::relative(it->path(), Resources::AssetsFolder(), ec).generic_string();
    if (ec) continue;
    // "templates/Coin.json" has 19 characters and loses the last 5, leaving "templates/Coin", the
    // form ValidateTemplate takes.
    paths.push_back(relative.substr(0, relative.size() - std::string(".json").size()));
  }
  if (ec) problems.Add(LoadProblem{folder + "/", "", "", "cannot list the folder: " + ec.message()});
  // Directory order is unspecified; sorting keeps the order of reported problems the same from run
  // to run.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Turns an exception from `check` into a problem of that file, so the files after it are still
// checked. Problems added before the throw stay in the list.
void Guarded(const std::string& file, ProblemList& problems, const auto& check) {
  try {
    check();
  } catch (const std::exception& error) {
    problems.Add(LoadProblem{file, "", "", std::string("cannot be checked: ") + error.what()});
  }
}

struct BuildListNeeds {
  std::vector<AssetValidator::SceneNeed> baseScene;
  std::vector<AssetValidator::SceneNeed> levelScenes;
};

BuildListNeeds& Needs() {
  static BuildListNeeds needs;
  return needs;
}

// Compares the exact name of each component's own type; components without a type are passed over.
bool HoldsType(const World& world, const std::string& typeName) {
  bool found = false;
  world.ForEachObject([&](GameObject& object) {
    for (const auto& component : object.Components())
      if (component->Type() && component->Type()->Name() == typeName) found = true;
  });
  return found;
}

}  // namespace

void AssetValidator::SetBuildListNeeds(std::vector<SceneNeed> baseScene, std::vector<SceneNeed> levelScenes) {
  Needs() = BuildListNeeds{std::move(baseScene), std::move(levelScenes)};
}

void AssetValidator::ValidateScene(const std::string& name, ProblemList& problems, const std::vector<SceneNeed>& needs) {
  const std::string file = SceneLoader::SceneFile(name);
  Guarded(file, problems, [&] {
    World scratch;
    Scene& scene = scratch.CreateScene(name);
    bool built = false;
    {
      platform::MemoryPool::SystemHeapScope shortLived;  // the file's parse tree, large and gone at once
      built = SceneLoader::BuildScene(scratch, scene, name, problems, true);
    }
    // Without a built scene, every need would look missing, so the needs are not checked.
    if (!built) return;
    for (const SceneNeed& need : needs) {
      if (HoldsType(scratch, need.typeName)) continue;
      problems.Add(LoadProblem{file, "", "", "no " + need.typeName + " in the scene, which needs one (" + need.purpose + ")"});
    }
  });
}

void AssetValidator::ValidateTemplate(const std::string& assetPath, ProblemList& problems) {
  std::string file = assetPath + ".json";
  Guarded(file, problems, [&] {
    std::string error;
    auto text = Resources::ReadFile(file, &error);
    if (!text) {
      problems.Add(LoadProblem{file, "", "", "missing file (" + error + ")"});
      return;
    }
    auto parsed = TemplateFile::Parse(assetPath, *text, problems);
    if (!parsed) return;
    World scratch;
    Scene& scene = scratch.CreateScene(assetPath);
    parsed->Build(scratch, &scene, nullptr, problems, true);
  });
}

ProblemList AssetValidator::ValidateAll(const std::vector<std::string>& extraScenes) {
  ProblemList problems;
  std::vector<std::string> scenes = SceneLoader::ReadBuildList(problems);
  const size_t buildListSize = scenes.size();
  for (const std::string& name : extraScenes) {
    // A scene already in the list keeps the needs of its place there, and a name given twice is
    // checked once.
    if (std::find(scenes.begin(), scenes.end(), name) != scenes.end()) continue;
    if (!SceneLoader::IsValidSceneName(name)) {
      problems.Add(LoadProblem{"", "", "", Quoted(name) + " is not a scene name (letters, digits, '_', '-', '.', '/')"});
      continue;
    }
    scenes.push_back(name);
  }
  static const std::vector<SceneNeed> kNoNeeds;  // extra scenes (--scene) are demos: anything goes
  for (size_t i = 0; i < scenes.size(); ++i) {
    // With three scenes in the build list and one extra, index 0 gets the base needs, 1 and 2 the
    // level needs, and 3 none.
    const std::vector<SceneNeed>& needs =
        i >= buildListSize ? kNoNeeds : (i == 0 ? Needs().baseScene : Needs().levelScenes);
    ValidateScene(scenes[i], problems, needs);
  }

  std::set<std::string> checked;
  for (const char* folder : {"templates", "resources"}) {
    for (const std::string& path : JsonFilesUnder(folder, problems)) {
      ValidateTemplate(path, problems);
      checked.insert(path);
    }
  }
  // Data may name templates elsewhere; loading them above put them in the cache.
  for (bool more = true; more;) {
    // Validating a template may load others it names, so passes repeat until one finds no new
    // path. Each path enters `checked` once, which ends the loop.
    more = false;
    for (const std::string& path : Resources::CachedTemplatePaths()) {
      if (!checked.insert(path).second) continue;
      ValidateTemplate(path, problems);
      more = true;
    }
  }
  return problems;
}

}  // namespace burrow::engine
