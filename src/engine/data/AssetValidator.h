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
  // Uses Resources::AssetsFolder(). Never throws, whatever the files hold.
  static ProblemList ValidateAll(const std::vector<std::string>& extraScenes = {});
  static void ValidateScene(const std::string& name, ProblemList& problems);
  // `assetPath` without extension: "templates/Coin".
  static void ValidateTemplate(const std::string& assetPath, ProblemList& problems);
};

}  // namespace burrow::engine
