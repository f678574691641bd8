/*
 * Turns scene names into built game objects. Open checks build.json and makes a loader only when
 * the list has no problem; Build then takes a scene's name to BuildScene, which reads the file,
 * and on to BuildSceneText, which has the text read into descriptions and hands these to an
 * ObjectBuilder. Problems gather in a list along the way, and Build is where they are logged.
 * BuildScene and BuildSceneText are static, so a scene can be checked without a loader.
 */
#include "engine/data/SceneLoader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/DecodeContext.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/ObjectDescription.h"
#include "engine/data/PlainSceneReader.h"
#include "engine/data/Resources.h"
#include "engine/data/ValueCodec.h"
#include "platform/MemoryPool.h"

namespace burrow::engine {
namespace {

constexpr const char* kBuildFile = "build.json";
// Room set aside for new blocks once a scene has loaded: many times what a level's spawning ever takes.
constexpr size_t kFrameMemoryBytes = size_t{32} << 20;

std::optional<nlohmann::json> ReadDocument(const std::string& file, DecodeContext& ctx) {
  std::string error;
  auto text = Resources::ReadFile(file, &error);
  if (!text) {
    ctx.Problem("missing file (" + error + ")");
    return std::nullopt;
  }
  return ParseJsonText(*text, ctx);
}

}  // namespace

SceneLoader::SceneLoader(std::vector<std::string> buildList) : buildList_(std::move(buildList)) {}

// IsSafePath rules out empty, "." and ".." segments; the character test then narrows what is left.
// "World2/Level1" passes, "Level 1" fails on its space.
bool SceneLoader::IsValidSceneName(std::string_view name) {
  if (!Resources::IsSafePath(name)) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/';
  });
}

// A bad entry is reported and skipped so that one pass finds the rest too. Skipping shifts later
// names: if the second of three entries has no file, the third comes back at index 1 instead of 2,
// so positions match build.json only when no problem was reported.
std::vector<std::string> SceneLoader::ReadBuildList(ProblemList& problems) {
  DecodeContext ctx(problems, kBuildFile);
  std::vector<std::string> names;
  auto document = ReadDocument(kBuildFile, ctx);
  if (!document) return names;
  constexpr const char* kExpected = "{\"scenes\": [\"Base\", ...]}";
  if (!document->is_object()) {
    ctx.Problem(ExpectedButGot(kExpected, *document));
    return names;
  }
  for (const auto& [key, value] : document->items())
    if (key != "scenes") ctx.Problem("unknown key " + Quoted(key) + " (build.json has only \"scenes\")");
  auto it = document->find("scenes");
  if (it == document->end()) {
    ctx.Problem("missing 'scenes'");
    return names;
  }
  auto scope = ctx.EnterField("scenes");
  if (!it->is_array()) {
    ctx.Problem(ExpectedButGot("an array of scene names", *it));
    return names;
  }
  if (it->empty()) ctx.Problem("no scenes: the base scene must come first");
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& entry = (*it)[i];
    auto index = ctx.EnterIndex(i);
    if (!entry.is_string()) {
      ctx.Problem(ExpectedButGot("a scene name", entry));
      continue;
    }
    std::string name = entry.get<std::string>();
    if (!IsValidSceneName(name)) {
      ctx.Problem(Quoted(name) + " is not a scene name (letters, digits, '_', '-', '.', '/')");
    } else if (std::find(names.begin(), names.end(), name) != names.end()) {
      ctx.Problem("scene " + Quoted(name) + " is listed twice");
    } else if (std::string why = Resources::FileProblem(SceneFile(name)); !why.empty()) {
      ctx.Problem("scene " + Quoted(name) + ": " + why);
    } else {
      names.push_back(std::move(name));
    }
  }
  return names;
}

std::unique_ptr<SceneLoader> SceneLoader::Open(ProblemList& problems) {
  // A separate list, so that problems already in the caller's list cannot make a good build.json
  // fail.
  ProblemList found;
  std::vector<std::string> names = ReadBuildList(found);
  problems.Append(found);
  if (!found.Empty()) return nullptr;
  return std::make_unique<SceneLoader>(std::move(names));
}

bool SceneLoader::Build(World& world, Scene& scene) {
  ProblemList problems;
  bool built = BuildScene(world, scene, scene.Name(), problems);
  if (!built) {
    Log::Error("Scene '" + scene.Name() + "' couldn't be loaded");
    problems.LogAll();
  }
  // What the scene's frames will spawn is taken from the pool from now on, not from the system heap.
  platform::MemoryPool::Reserve(kFrameMemoryBytes);
  return built;
}

void SceneLoader::BeginLoad() { platform::MemoryPool::EnterSystemHeap(); }
void SceneLoader::EndLoad() { platform::MemoryPool::LeaveSystemHeap(); }

bool SceneLoader::BuildScene(World& world, Scene& scene, std::string_view name, ProblemList& problems,
                             bool validateOnly) {
  // The name is checked before it becomes part of a path. No file is known yet, so the problem's
  // file stays empty.
  if (!IsValidSceneName(name)) {
    problems.Add(LoadProblem{"", "", "", Quoted(name) + " is not a scene name"});
    return false;
  }
  const std::string file = SceneFile(name);
  std::string error;
  auto text = Resources::ReadFile(file, &error);
  if (!text) {
    problems.Add(LoadProblem{file, "", "", "missing file (" + error + ")"});
    return false;
  }
  return BuildSceneText(world, scene, name, *text, problems, validateOnly);
}

std::optional<std::vector<ObjectDescription>> SceneLoader::ReadSceneObjects(std::string_view text, DecodeContext& ctx,
                                                                           Reading reading) {
  std::vector<ObjectDescription> roots;
  // The quick reader reports nothing when it gives up, so the text is then parsed again from the
  // start, this time with its problems going to ctx.
  if (reading == Reading::QuickWhenPlain && ReadPlainScene(text, roots)) return roots;
  roots.clear();
  std::optional<nlohmann::json> document = ParseJsonText(text, ctx);
  if (!document) return std::nullopt;
  // Valid JSON of the wrong shape gives a problem and an empty list rather than nullopt;
  // BuildSceneText relies on the problem, not on the list, to fail.
  if (!document->is_object()) {
    ctx.Problem(ExpectedButGot("a scene {\"objects\": [...]}", *document));
    return roots;
  }
  for (const auto& [key, value] : document->items())
    if (key != "objects") ctx.Problem("unknown key " + Quoted(key) + " (a scene has only \"objects\")");
  // A scene without "objects" is an empty scene and no problem. A root that fails to parse is left
  // out while the others are still read.
  if (auto it = document->find("objects"); it != document->end()) {
    if (!it->is_array()) {
      ctx.Problem("'objects': " + ExpectedButGot("an array of objects", *it));
    } else {
      for (auto& object : *it)
        if (auto parsed = ParseObjectDescription(object, ctx, "")) roots.push_back(std::move(*parsed));
    }
  }
  return roots;
}

bool SceneLoader::BuildSceneText(World& world, Scene& scene, std::string_view name, std::string_view text,
                                 ProblemList& problems, bool validateOnly) {
  std::string file = SceneFile(name);
  ProblemList found;
  DecodeContext ctx(found, file);
  const std::optional<std::vector<ObjectDescription>> roots = ReadSceneObjects(text, ctx);

  std::vector<GameObject*> built;  // nothing runs while building, so these stay valid
  // Building goes ahead even when reading reported problems, so what the builder finds in the
  // remaining roots is reported in the same pass.
  if (roots) {
    ObjectBuilder builder(world, &scene, found, file, validateOnly);
    for (const auto& root : *roots)
      if (GameObject* object = builder.Create(root, nullptr, "")) built.push_back(object);
    builder.Finish();
  }
  problems.Append(found);
  // Success depends on this scene's problems alone, from reading and building together. One is
  // enough to take down each root that was made.
  if (found.Empty()) return true;
  for (GameObject* object : built) world.DestroyImmediate(*object);
  return false;
}

}  // namespace burrow::engine
