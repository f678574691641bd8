#pragma once
// A shader name with named colour and float properties. Shared materials come from
// assets/materials/<name>.json and are cached; Clone() makes the per-instance copy a renderer hands out.
//
//   { "shader": "Lit", "properties": { "_BaseColor": [0.9, 0.8, 0.5, 1], "_RimMin": 0.6, "_RimMax": 1 } }
//
// Shaders: "Lit" (diffuse light, rim light, fog) and "Unlit" (colour and fog only). Every material has
// _BaseColor, _Color, _RimColor (white), _RimMin (0.55), _RimMax (1.0) and _RimStrength (0.35); rim light is
// smoothstep(_RimMin, _RimMax, 1 - dot(N, V)), so _RimMin = _RimMax = 2 turns it off. A final alpha below 1
// draws the material blended after the opaque objects.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"

namespace burrow::engine {

class Material {
 public:
  explicit Material(std::string shader = "Lit");

  // "materials/Sand" or "Sand": the cached shared material of assets/materials/Sand.json, or null with `error`
  // saying which file and what is wrong. A name with ".." or an absolute path is refused.
  static std::shared_ptr<Material> Load(std::string_view name, std::string* error = nullptr);
  // Where Load looks for the materials folder (tests); unset, it is the game's assets folder (Resources).
  static void SetAssetRoot(std::optional<std::filesystem::path> root);
  static const std::filesystem::path& AssetRoot();
  static void ClearCache();

  // A copy with the same properties that changes independently.
  std::shared_ptr<Material> Clone() const;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) {
    shader_ = std::move(shader);
    ++version_;
  }

  bool HasProperty(std::string_view name) const;
  // An unknown name reads as 0 / white; setting one adds it.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);

  // What drawing reads of the material every frame (the base colour times _Color, the rim values, the shader),
  // worked out again only after a change.
  struct DrawValues {
    Color color{};
    Color rimColor{};
    float rimMin = 0.f, rimMax = 0.f, rimStrength = 0.f;
    bool unlit = false;
  };
  const DrawValues& GetDrawValues() const;

  // Bumped on every change; the renderer batches by identity and reads values each frame.
  uint64_t Version() const { return version_; }
  uint64_t Id() const { return id_; }

  struct FloatProperty {
    std::string name;
    float value = 0.f;
  };
  struct ColorProperty {
    std::string name;
    Color value{};
  };
  const std::vector<FloatProperty>& Floats() const { return floats_; }
  const std::vector<ColorProperty>& Colors() const { return colors_; }

 private:
  std::string name_ = "Material";
  std::string shader_ = "Lit";
  std::vector<FloatProperty> floats_{};
  std::vector<ColorProperty> colors_{};
  uint64_t version_ = 1;
  uint64_t id_ = 0;
  mutable DrawValues drawValues_{};
  mutable uint64_t drawValuesVersion_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace burrow::engine
