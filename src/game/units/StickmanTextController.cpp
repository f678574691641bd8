/*
 * Writes a stickman's name and race place to its world labels and puts a randomly picked mesh on
 * its flag renderer. The setters look up their target at the time of the call and do nothing when
 * it is not set, so a unit may lack a label or the flag.
 */
#include "game/units/StickmanTextController.h"

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"

namespace burrow::game {

void StickmanTextController::Describe(engine::TypeBuilder<StickmanTextController>& type) {
  type.Field("placeText", &StickmanTextController::placeText, "world label for the place")
      .Field("nameText", &StickmanTextController::nameText, "world label for the name")
      .Field("flag", &StickmanTextController::flag, "renderer that shows the flag")
      .Field("flags", &StickmanTextController::flags, "flag pictures, e.g. \"meshes/Flags/Dunes\"");
}

void StickmanTextController::SetNameText(std::optional<std::string> name) {
  if (engine::WorldText* label = nameText.Get()) label->SetText(name.value_or(std::string()));
}

std::string StickmanTextController::SetPlaceText(int place) {
  engine::WorldText* label = placeText.Get();
  if (!label || label->Text().empty()) return std::string();
  label->SetText(GetEnding(place));
  return label->Text();
}

void StickmanTextController::SetFlag() {
  engine::MeshRenderer* renderer = flag.Get();
  // An empty list has no picture to pick (the draw below would give index 0).
  if (!renderer || flags.empty()) return;
  // The upper end of the draw is left out: four flags give Range(0, 3) and so index 0, 1 or 2,
  // while a single flag gives Range(0, 0) and index 0.
  const int index = engine::Random::Range(0, static_cast<int>(flags.size()) - 1);
  renderer->SetMesh(flags[static_cast<size_t>(index)]);
}

std::string StickmanTextController::GetEnding(int num) {
  if (num <= 0) return std::string();
  const char* suffix = "th";
  // The last two digits are tested before the last one because 11, 12 and 13 keep "th": 112 leaves
  // 12 and becomes "112th", while 122 leaves 22, reaches the switch with 2 and becomes "122nd".
  const int lastTwo = num % 100;
  if (lastTwo != 11 && lastTwo != 12 && lastTwo != 13) {
    switch (num % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(num) + suffix;
}

}  // namespace burrow::game
