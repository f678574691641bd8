/*
 * Gives data-layer tests behaviour types with known fields and a temporary assets folder to load
 * inline files from. RegisterDataTestTypes enters the types under the names that the JSON texts
 * use. AssetsFolder calls it while being built and points Resources at its own folder until it is
 * destroyed, so a test makes one, writes files with Write and then loads them by relative path.
 * The registries and the current folder are reached through static calls, so they are shared
 * between tests in one process.
 */
#pragma once
// Behaviour types for data-layer tests and an assets folder made of inline files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Curve.h"
#include "engine/core/Gradient.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/TextAsset.h"
#include "engine/services/TempFolder.h"

namespace burrow::engine::testing {

enum class DataTestMode : uint8_t { Idle = 0, Run = 1, Jump = 5 };

// Only hits is described as a field; created counts OnCreate calls, so a test can tell whether and
// how often the hook ran.
struct DataTestTarget : Behaviour {
  int hits = 0;
  int created = 0;
  void OnCreate() override { ++created; }
  static void Describe(TypeBuilder<DataTestTarget>& type) { type.Field("hits", &DataTestTarget::hits); }
};

struct DataTestOther : Behaviour {
  static void Describe(TypeBuilder<DataTestOther>&) {}
};

// Some defaults differ from zero (count 7, speed 1.5, label "default"), which lets a test tell a
// field left alone from one that was cleared.
struct DataTestEverything : Behaviour {
  bool flag = false;
  int count = 7;
  float speed = 1.5f;
  double precise = 0.0;
  std::string label = "default";
  Vec2 v2{0.f};
  Vec3 offset{0.f};
  Vec4 v4{0.f};
  Color tint{};
  Quat turn{1.f, 0.f, 0.f, 0.f};
  DataTestMode mode = DataTestMode::Idle;
  Curve curve{};
  Gradient ramp{};
  TemplateRef prefab{};
  TextAsset names{};
  ObjectRef target{};
  Ref<DataTestTarget> targetComponent{};
  std::vector<Ref<DataTestTarget>> targets{};
  std::vector<Vec3> points{};
  std::vector<std::vector<int>> grid{};

  static void Describe(TypeBuilder<DataTestEverything>& type) {
    type.Field("flag", &DataTestEverything::flag);
    type.Field("count", &DataTestEverything::count);
    type.Field("speed", &DataTestEverything::speed);
    type.Field("precise", &DataTestEverything::precise);
    type.Field("label", &DataTestEverything::label);
    type.Field("v2", &DataTestEverything::v2);
    type.Field("offset", &DataTestEverything::offset);
    type.Field("v4", &DataTestEverything::v4);
    type.Field("tint", &DataTestEverything::tint);
    type.Field("turn", &DataTestEverything::turn);
    type.Field("mode", &DataTestEverything::mode);
    type.Field("curve", &DataTestEverything::curve);
    type.Field("ramp", &DataTestEverything::ramp);
    type.Field("prefab", &DataTestEverything::prefab);
    type.Field("names", &DataTestEverything::names);
    type.Field("target", &DataTestEverything::target);
    type.Field("targetComponent", &DataTestEverything::targetComponent);
    type.Field("targets", &DataTestEverything::targets);
    type.Field("points", &DataTestEverything::points);
    type.Field("grid", &DataTestEverything::grid);
  }
};

inline void RegisterDataTestTypes() {
  RegisterEngineTypes();
  auto& registry = TypeRegistry::Instance();
  registry.Register<DataTestTarget>("DataTestTarget");
  registry.Register<DataTestOther>("DataTestOther");
  registry.Register<DataTestEverything>("DataTestEverything");
  // These pairs repeat the values of DataTestMode by hand and must change together with it.
  EnumRegistry::Instance().Register<DataTestMode>("DataTestMode", {{"Idle", 0}, {"Run", 1}, {"Jump", 5}});
}

// A fresh assets folder, made current for Resources while it lives.
class AssetsFolder {
 public:
  AssetsFolder() {
    RegisterDataTestTypes();
    previous_ = Resources::AssetsFolder();
    Resources::SetAssetsFolder(folder_.Path());
  }
  // The destructor body runs before the members are destroyed, so Resources has left folder_ by
  // the time it goes away.
  ~AssetsFolder() { Resources::SetAssetsFolder(previous_); }
  AssetsFolder(const AssetsFolder&) = delete;
  AssetsFolder& operator=(const AssetsFolder&) = delete;

  void Write(const std::string& relativePath, std::string_view text) const {
    std::filesystem::path path = folder_ / relativePath;
    // Lets a test write "resources/Props/Palm.json" without making the folders in between first.
    std::filesystem::create_directories(path.parent_path());
    WriteText(path, text);
  }
  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  std::filesystem::path previous_ = {};
};

}  // namespace burrow::engine::testing
