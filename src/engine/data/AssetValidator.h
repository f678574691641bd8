#pragma once
// Checks the whole assets folder before anything runs, so every problem is reported at once: build.json,
// every scene of the build list, every file under templates/ and resources/ (game code loads some by
// computed paths), templates that data names elsewhere, and any extra scenes (--scene). Each file is built
// in a scratch world that never activates, through the same code that builds it for the game.
#include <string>
#include <vector>

#include "engine/data/ProblemList.h"

namespace burrow::engine {

class AssetValidator {
 public:
  // A behaviour type a scene must hold, and what it does there (for the message when it is missing).
  struct SceneNeed {
    std::string typeName = {};
    std::string purpose = {};
  };
  // What the build list's scenes must hold, so a scene that could never run is refused before anything
  // runs: the first (the base scene) and every other (the levels). The game sets this; none by default.
  static void SetBuildListNeeds(std::vector<SceneNeed> baseScene, std::vector<SceneNeed> levelScenes);

  // Uses Resources::AssetsFolder(). Never throws, whatever the files hold.
  static ProblemList ValidateAll(const std::vector<std::string>& extraScenes = {});
  // `needs`: the types the scene must hold (see SetBuildListNeeds).
  static void ValidateScene(const std::string& name, ProblemList& problems, const std::vector<SceneNeed>& needs = {});
  // `assetPath` without extension: "templates/Coin".
  static void ValidateTemplate(const std::string& assetPath, ProblemList& problems);
};

}  // namespace burrow::engine
