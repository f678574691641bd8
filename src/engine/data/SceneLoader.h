#pragma once
// Scenes from JSON files of the assets folder (Resources::AssetsFolder()).
//
// assets/build.json:          {"scenes": ["Base", "Level1", ...]}       index 0 is the base scene
// assets/scenes/<Name>.json:  {"objects": [<object>, ...]}               the root objects
// assets/templates/<Name>.json, assets/resources/<path>.json:  <object>  one root object each
//
// <object>, every key but "name" optional:
//   {"id": "unique-in-file", "name": "Finish", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "TypeName", "id": "unique-in-file", "enabled": true,
//                    "fields": {"fieldName": <value>, ...}}, ...],
//    "children": [<object>, ...]}
//
// A copy of a template in place of an object; the object keys above override the template root's ("name"
// then is optional), "components" and "children" add to it, "overrides" set fields inside it:
//   {"template": "templates/Worm", "id": "worm", "position": [0, 0, 5],
//    "overrides": [{"path": "Head", "component": "WormInterraction", "enabled": true, "fields": {...}}]}
// "path" is the child path by names from the copy's root ("" = the root itself, "Body/Tail"); the first
// component of that type there gets the fields. Ids inside a template are local to each copy; the file
// holding the copy reaches them as "<copy id>/<inner id>", e.g. "worm/head".
//
// Values: booleans, numbers, strings; vectors [x, y(, z(, w))]; colours [r, g, b(, a)]; rotations as
// Euler degrees [x, y, z]; enumerations by name (or integer value); curves {"keys": [[t, v, in, out], ...]};
// gradients {"colors": [[t, r, g, b], ...], "alphas": [[t, a], ...]}; template paths "templates/Coin";
// text files "text/Names.txt"; references by id (an object id for a component reference means that
// object's first component of the wanted type; null for none); arrays of any of these.
// Fields not given keep their defaults.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/ObjectDescription.h"
#include "engine/data/ProblemList.h"

namespace burrow::engine {

class SceneLoader final : public SceneSource {
 public:
  explicit SceneLoader(std::vector<std::string> buildList);
  // Reads build.json; null when it has any problem (the problems say which).
  static std::unique_ptr<SceneLoader> Open(ProblemList& problems);
  // The usable scene names of build.json (each has its file), reporting every problem of the file.
  static std::vector<std::string> ReadBuildList(ProblemList& problems);

  const std::vector<std::string>& BuildList() const override { return buildList_; }
  // Builds scenes/<name>.json into `scene`. With problems they are logged, whatever was built is destroyed
  // and false is returned: bad data never half-runs.
  bool Build(World& world, Scene& scene) override;
  // A level's load takes its memory from the system heap (see MemoryPool::EnterSystemHeap).
  void BeginLoad() override;
  void EndLoad() override;

  // Builds scenes/<name>.json into `scene`, reporting to `problems`; on problems nothing built remains.
  static bool BuildScene(World& world, Scene& scene, std::string_view name, ProblemList& problems,
                         bool validateOnly = false);
  // The same from the file's text, already read; `name` only names the problems.
  static bool BuildSceneText(World& world, Scene& scene, std::string_view name, std::string_view text,
                             ProblemList& problems, bool validateOnly = false);
  // How the scene's text reads: the quick way (ReadPlainScene), which good data takes, or the full way, which
  // words every problem of the text and which the quick way gives way to at the first one.
  enum class Reading { QuickWhenPlain, FullWay };
  // The root objects of a scene's text, its problems to `ctx`; nullopt when the text is not JSON at all.
  static std::optional<std::vector<ObjectDescription>> ReadSceneObjects(std::string_view text, DecodeContext& ctx,
                                                                        Reading reading = Reading::QuickWhenPlain);
  // A scene name may hold letters, digits, '_', '-', '.' and '/' between path segments, nothing else.
  static bool IsValidSceneName(std::string_view name);
  static std::string SceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

 private:
  std::vector<std::string> buildList_ = {};
};

}  // namespace burrow::engine
