// A scene or template file as a player's damaged copy might hold it: checked as the start-up validation
// checks it, then, when it passes, built for real, started and run for a few frames.
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpGame();
  // Templates the input names are the shipped ones.
  engine::Resources::SetAssetsFolder(std::filesystem::path(BURROW_SOURCE_DIR) / "assets");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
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
