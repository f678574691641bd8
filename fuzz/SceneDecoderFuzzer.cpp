// A scene or template file as a player's damaged copy might hold it: checked as the start-up validation
// checks it, then, when it passes, built for real, started and run for a few frames. Whatever the quick reader
// of good scene files takes must read exactly as the full way reads it, with nothing to report, and whatever the
// quick JSON parser (which every reader tries first) takes must build what the full parser builds.
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/JsonReader.h"
#include "engine/data/PlainSceneReader.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateFile.h"

namespace {

using namespace burrow;

// Serves the input as the only scene of the build list.
class InputScene final : public engine::SceneSource {
 public:
  explicit InputScene(std::string_view text) : text_(text) {}
  const std::vector<std::string>& BuildList() const override { return names_; }
  bool Build(engine::World& world, engine::Scene& scene) override {
    engine::ProblemList problems;
    return engine::SceneLoader::BuildSceneText(world, scene, scene.Name(), text_, problems);
  }

 private:
  std::string_view text_;
  std::vector<std::string> names_ = {"Fuzz"};
};

// Every part of the descriptions, numbers as written (1 and 1.0 differ), for comparing two readings.
void Spell(const engine::ObjectDescription& object, std::string& out) {
  auto text = [&out](std::string_view part) { out.append(part).push_back('|'); };
  auto maybe = [&](const auto& part, auto&& spell) {
    if (part) {
      spell(*part);
    } else {
      text("-");
    }
  };
  auto vec = [&](const engine::Vec3& v) { text(nlohmann::json::array({v.x, v.y, v.z}).dump()); };
  text(object.path);
  text(object.id);
  maybe(object.name, text);
  maybe(object.tag, text);
  maybe(object.layer, [&](int layer) { text(std::to_string(layer)); });
  maybe(object.active, [&](bool active) { text(active ? "on" : "off"); });
  maybe(object.position, vec);
  maybe(object.rotation, vec);
  maybe(object.scale, vec);
  text(object.templatePath);
  for (const auto& component : object.components) {
    text(component.typeName);
    text(std::to_string(reinterpret_cast<uintptr_t>(component.type)));
    text(component.id);
    text(component.enabled ? "on" : "off");
    text(component.fields.dump());
  }
  for (const auto& override : object.overrides) {
    text(override.path);
    text(override.componentName);
    text(std::to_string(reinterpret_cast<uintptr_t>(override.type)));
    maybe(override.enabled, [&](bool enabled) { text(enabled ? "on" : "off"); });
    text(override.fields.dump());
  }
  text("{");
  for (const auto& child : object.children) Spell(child, out);
  text("}");
}

std::string Spell(const std::vector<engine::ObjectDescription>& roots) {
  std::string out;
  for (const auto& root : roots) Spell(root, out);
  return out;
}

// The same document, number kinds (signed, unsigned, float) and the sign of zeros included.
bool SameJson(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (!a.is_structured()) return a.dump() == b.dump();
  for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other)
    if ((a.is_object() && it.key() != other.key()) || !SameJson(*it, *other)) return false;
  return true;
}

void CheckTheQuickParserAgreesWithTheFullOne(std::string_view text) {
  const engine::JsonReadResult read = engine::ReadJson(text, engine::kMaxJsonDepth);
  if (!read.document || !read.notes.empty()) return;  // refused or noted: the full parser's words
  const nlohmann::json full = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (full.is_discarded() || !SameJson(full, *read.document)) __builtin_trap();
}

void CheckTheQuickReaderAgreesWithTheFullWay(std::string_view text) {
  std::vector<engine::ObjectDescription> quick;
  if (!engine::ReadPlainScene(text, quick)) return;
  engine::ProblemList problems;
  engine::DecodeContext ctx(problems, "scenes/Fuzz.json");
  const auto full = engine::SceneLoader::ReadSceneObjects(text, ctx, engine::SceneLoader::Reading::FullWay);
  if (!full || !problems.Empty() || Spell(quick) != Spell(*full)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpGame();
  // Templates the input names are the shipped ones.
  engine::Resources::SetAssetsFolder(std::filesystem::path(BURROW_SOURCE_DIR) / "assets");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  CheckTheQuickParserAgreesWithTheFullOne(text);
  CheckTheQuickReaderAgreesWithTheFullWay(text);
  engine::ProblemList problems;
  bool sceneIsSound = false;
  {
    engine::World scratch;
    engine::Scene& scene = scratch.CreateScene("Fuzz");
    sceneIsSound = engine::SceneLoader::BuildSceneText(scratch, scene, "Fuzz", text, problems, true);
  }
  if (auto file = engine::TemplateFile::Parse("templates/Fuzz", text, problems)) {
    engine::World scratch;
    engine::Scene& scene = scratch.CreateScene("templates/Fuzz");
    file->Build(scratch, &scene, nullptr, problems, true);
  }
  (void)problems.Lines();
  if (!sceneIsSound) return 0;

  engine::World world;
  world.SetSceneSource(std::make_unique<InputScene>(text));
  if (!world.LoadSceneNow("Fuzz", true)) __builtin_trap();  // what validation passed must load
  for (int frame = 0; frame < 3; ++frame) world.RunFrame(1.f / 60.f);
  return 0;
}
