#pragma once
// The world-space labels above a stickman: its name, its place in the race ("1st", "22nd") and a flag.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"

namespace burrow::engine {
class MeshRenderer;
class WorldText;
}  // namespace burrow::engine

namespace burrow::game {

class StickmanTextController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<StickmanTextController>& type);

  engine::Ref<engine::WorldText> placeText{};
  engine::Ref<engine::WorldText> nameText{};
  engine::Ref<engine::MeshRenderer> flag{};  // shows one of `flags`
  std::vector<engine::MeshPtr> flags = {};    // flag pictures, drawn with their vertex colours

  // No name empties the label.
  void SetNameText(std::optional<std::string> name = std::nullopt);
  // An empty place label stays empty for good; a place of 0 or less empties it. Returns what it shows.
  std::string SetPlaceText(int place);
  // A random picture of `flags`, never the last one unless it is the only one.
  void SetFlag();

  // "1st", "2nd", "11th", "23rd"; "" for 0 and below.
  static std::string GetEnding(int num);
};

}  // namespace burrow::game
