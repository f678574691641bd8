/*
 * Loads materials from JSON files, keeps them as named float and colour lists, and condenses them
 * into the values drawing needs. Load turns a name into a file path, answers from the cache if
 * that path was read before, and otherwise parses the file over the constructor's defaults. A
 * change to the shader or a property raises version_, and GetDrawValues compares that number with
 * the one it last worked from to decide whether its stored result still holds. A cached material
 * is shared by its users, so code that wants its own values takes a Clone first.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/data/Resources.h"
#include "engine/data/ValueCodec.h"
#include "platform/Files.h"

namespace burrow::engine {
namespace {

std::atomic<uint64_t> gNextMaterialId{1};

struct MaterialCache {
  std::optional<std::filesystem::path> root;  // unset: the game's assets folder
  std::map<std::string, std::shared_ptr<Material>, std::less<>> byFile;
};
MaterialCache& Cache() {
  static MaterialCache cache;
  return cache;
}

// Accepts relative paths with forward slashes, such as "Props/Crate", and refuses any empty, "."
// or ".." part.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  // With <= a trailing slash still gets a last pass: "Sand/" ends in an empty part at index 5 and
  // is refused.
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Channels are finite and not negative: lighting multiplies them.
bool ReadColor(const nlohmann::json& value, Color& out) {
  if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
  // Three channels leave alpha at 1, an opaque colour.
  float channels[4] = {0.f, 0.f, 0.f, 1.f};
  for (size_t i = 0; i < value.size(); ++i)
    if (!JsonToFloat(value[i], channels[i]) || channels[i] < 0.f) return false;
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

Material::Material(std::string shader) : shader_(std::move(shader)), id_(gNextMaterialId++) {
  colors_ = {{"_BaseColor", Color{}}, {"_Color", Color{}}, {"_RimColor", Color{}}};
  floats_ = {{"_RimMin", 0.55f}, {"_RimMax", 1.f}, {"_RimStrength", 0.35f}};
}

void Material::SetAssetRoot(std::optional<std::filesystem::path> root) {
  Cache().root = std::move(root);
  // Materials already handed out live on with their holders; the next Load reads under the new
  // root.
  Cache().byFile.clear();
}

const std::filesystem::path& Material::AssetRoot() {
  return Cache().root ? *Cache().root : Resources::AssetsFolder();
}

void Material::ClearCache() { Cache().byFile.clear(); }

std::shared_ptr<Material> Material::Load(std::string_view name, std::string* error) {
  std::string_view shortName = name;
  // "Sand", "materials/Sand" and "materials/Sand.json" all become "Sand" and so share one cache
  // entry.
  if (shortName.starts_with("materials/")) shortName.remove_prefix(10);
  if (shortName.ends_with(".json")) shortName.remove_suffix(5);
  if (!IsSafeName(shortName)) {
    SetError(error, "material name " + Quoted(name) + " is not a path inside materials/");
    return nullptr;
  }
  auto& cache = Cache();
  // Every renderer of a level names its material: the cached ones are found without building a path. The key
  // is the file's path as AssetRoot() / "materials" / "<name>.json" spells it.
  static std::string key;
  key = AssetRoot().native();
  if (!key.empty() && key.back() != '/') key += '/';
  key.append("materials/").append(shortName).append(".json");
  if (auto it = cache.byFile.find(key); it != cache.byFile.end()) return it->second;
  const std::filesystem::path file = key;
  std::string readError;
  const auto text = platform::ReadFile(file, &readError, Resources::kMaxFileBytes);
  if (!text) {
    SetError(error, "material '" + std::string(shortName) + "': " + readError);
    return nullptr;
  }
  // With exceptions off, a syntax error comes back as a discarded value, caught below.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  const std::string where = file.string() + ": ";
  if (json.is_discarded() || !json.is_object()) {
    SetError(error, where + "not a JSON object");
    return nullptr;
  }
  auto material = std::make_shared<Material>();
  material->name_ = std::string(shortName);
  for (const auto& [key, value] : json.items()) {
    if (key == "shader") {
      if (!value.is_string() || (value != "Lit" && value != "Unlit")) {
        SetError(error, where + "\"shader\" must be \"Lit\" or \"Unlit\"");
        return nullptr;
      }
      material->shader_ = value.get<std::string>();
    } else if (key == "properties") {
      if (!value.is_object()) {
        SetError(error, where + "\"properties\" must be an object");
        return nullptr;
      }
      for (const auto& [property, v] : value.items()) {
        Color color;
        float number = 0.f;
        // The JSON shape picks the list: 0.6 is stored as a float, [0.9, 0.8, 0.5] as a colour.
        // The property's name is not checked against either.
        if (JsonToFloat(v, number)) {
          material->SetFloat(property, number);
        } else if (ReadColor(v, color)) {
          material->SetColor(property, color);
        } else {
          SetError(error, where + "property " + Quoted(property) +
                              " must be a number or a colour [r, g, b, a] with channels of 0 or more (at most 3.4e+38)");
          return nullptr;
        }
      }
    } else {
      SetError(error, where + "unknown key " + Quoted(key) + " (expected \"shader\" or \"properties\")");
      return nullptr;
    }
  }
  // The setters above raised the version; loading counts as the first state. No draw values exist
  // yet, so the stored 0 still differs and the first GetDrawValues computes them.
  material->version_ = 1;
  // The loop's key has gone out of scope, so this is the file path again. Failures return before
  // this point, so a broken file is read anew on the next Load.
  cache.byFile.emplace(key, material);
  return material;
}

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  // The copy takes over the old id, and batching goes by identity, so it needs one of its own.
  copy->id_ = gNextMaterialId++;
  copy->name_ = name_ + " (Instance)";
  return copy;
}

bool Material::HasProperty(std::string_view name) const {
  for (const auto& p : floats_)
    if (p.name == name) return true;
  for (const auto& p : colors_)
    if (p.name == name) return true;
  return false;
}

float Material::GetFloat(std::string_view name) const {
  for (const auto& p : floats_)
    if (p.name == name) return p.value;
  return 0.f;
}

void Material::SetFloat(std::string_view name, float value) {
  ++version_;
  for (auto& p : floats_)
    if (p.name == name) {
      p.value = value;
      return;
    }
  floats_.push_back({std::string(name), value});
}

const Material::DrawValues& Material::GetDrawValues() const {
  // version_ starts at 1 and the stored number at 0, so the first call computes. The returned
  // reference shows new values after a later call recomputes them.
  if (drawValuesVersion_ == version_) return drawValues_;
  const Color base = GetColor("_BaseColor"), tint = GetColor("_Color");
  drawValues_.color = {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
  drawValues_.rimColor = GetColor("_RimColor");
  drawValues_.rimMin = GetFloat("_RimMin");
  drawValues_.rimMax = GetFloat("_RimMax");
  drawValues_.rimStrength = GetFloat("_RimStrength");
  drawValues_.unlit = shader_ == "Unlit";
  drawValuesVersion_ = version_;
  return drawValues_;
}

Color Material::GetColor(std::string_view name) const {
  for (const auto& p : colors_)
    if (p.name == name) return p.value;
  return Color{};
}

// Floats and colours are separate lists, so one name can be in both.
void Material::SetColor(std::string_view name, const Color& value) {
  ++version_;
  for (auto& p : colors_)
    if (p.name == name) {
      p.value = value;
      return;
    }
  colors_.push_back({std::string(name), value});
}

}  // namespace burrow::engine
