// A level recipe as a designer might mistype it: the reader refuses it with a message or the generator makes
// a scene file of it, which must be JSON the game's reader takes.
#include <string>
#include <vector>

#include "LevelGenerator.h"
#include "Recipe.h"
#include "engine/data/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  auto recipe = burrow::levelgen::ParseRecipe(text, "recipes/Fuzz.json", errors);
  if (!recipe) {
    if (errors.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  burrow::levelgen::GeneratedLevel level =
      burrow::levelgen::GenerateLevel(*recipe, [](const std::string&) { return true; });
  if (!burrow::engine::ReadJson(level.text, 512).document) __builtin_trap();
  return 0;
}
