/*
 * Checks that copies a template makes from its blueprint equal copies made from its data. Describe
 * turns an object tree into text, with references written as paths inside the copy, so separate
 * copies can be compared as strings. ExpectBlueprintCopiesMatchTheData builds three copies in one
 * world and compares their texts. The tests run it on a template using many kinds of field, on one
 * with UI handlers that gets no blueprint, and on the shipped templates and resources.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "DataTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/data/TemplateFile.h"
#include "engine/data/ValueCodec.h"
#include "fixtures/ShippedAssets.h"

namespace burrow::engine {
namespace {

using testing::AssetsFolder;

// Where a reference points, as a path inside the copy.
std::string PathIn(const GameObject* target, const GameObject& root) {
  if (!target) return "null";
  std::string path;
  // Climbs from the target to the root, putting each name in front: Tip under InnerCopy under
  // Outer gives "/Outer/InnerCopy/Tip". Object addresses differ from copy to copy, but these paths
  // don't.
  for (const Transform* t = &target->GetTransform(); t; t = t->Parent()) {
    path = "/" + t->GetGameObject().Name() + path;
    if (&t->GetGameObject() == &root) return path;
  }
  // The climb ended without meeting root, so the target belongs to another tree. The prefix makes
  // a reference that leaked into another copy differ from one that stayed inside.
  return "outside:" + path;
}

// Writes one field as text. References become paths, while plain values, and arrays of them, go
// through EncodeField.
std::string FieldText(const FieldType& type, void* address, const GameObject& root) {
  switch (type.shape) {
    case FieldType::Shape::ObjectRef: return PathIn(static_cast<ObjectRef*>(address)->Get(), root);
    case FieldType::Shape::ComponentRef: {
      const Behaviour* target = static_cast<ComponentRefBase*>(address)->GetBase();
      if (!target) return "null";
      const auto& components = target->GetGameObject().Components();
      // The position in the component list tells apart several components on one object, which a
      // path alone can't do.
      size_t index = 0;
      while (index < components.size() && components[index].get() != target) ++index;
      return PathIn(&target->GetGameObject(), root) + "#" + std::to_string(index);
    }
    case FieldType::Shape::Array:
      // Arrays of references or of other arrays are written element by element, because each
      // reference needs its path relative to root. A list with a single null comes out as
      // "[null,]"; the trailing comma does no harm, as the text is only compared and not parsed.
      if (type.element && type.element->shape != FieldType::Shape::Value) {
        std::string out = "[";
        for (size_t i = 0; i < type.sizeOf(address); ++i) out += FieldText(*type.element, type.elementAt(address, i), root) + ",";
        return out + "]";
      }
      break;
    case FieldType::Shape::Value: break;
  }
  if (auto json = EncodeField(type, address)) return json->dump();
  return "?";
}

// Everything a copy is made of, in making order: what the loader would make must equal what the blueprint makes.
std::string Describe(GameObject& root) {
  std::ostringstream out;
  // A lambda can't call itself by name, so it receives itself as its first argument. The stated
  // void return type lets it be called inside its own body. An object is written before its
  // children, so order among siblings and components is part of the comparison.
  auto visit = [&](auto& self, GameObject& object) -> void {
    const Transform& t = object.GetTransform();
    const Vec3 p = t.LocalPosition(), s = t.LocalScale();
    const Quat r = t.LocalRotation();
    out << PathIn(&object, root) << " tag=" << object.Tag() << " layer=" << object.Layer()
        << " active=" << object.ActiveSelf() << " p=" << p.x << "," << p.y << "," << p.z << " r=" << r.w << ","
        << r.x << "," << r.y << "," << r.z << " s=" << s.x << "," << s.y << "," << s.z << "\n";
    for (const auto& component : object.Components()) {
      out << "  " << (component->Type() ? component->Type()->Name() : "?") << " enabled=" << component->Enabled() << "\n";
      // A component without a registered type has no field list to walk, so only its enabled state
      // is written.
      if (!component->Type()) continue;
      for (const FieldInfo& field : component->Type()->Fields())
        out << "    " << field.name << "=" << FieldText(*field.type, field.address(*component), root) << "\n";
    }
    for (Transform* child : object.GetTransform().Children()) self(self, child->GetGameObject());
  };
  visit(visit, root);
  return out.str();
}

// The second copy of a template comes from its blueprint; it must read exactly like a copy made from the data.
void ExpectBlueprintCopiesMatchTheData(const TemplateFile& file, bool expectBlueprint = true) {
  // All three copies share one world on purpose: a blueprint that pointed into an earlier copy
  // would find a live object there, and the text would show it as "outside:".
  World world;
  world.CreateScene("Copies");
  GameObject* first = file.Build(world, nullptr, nullptr);
  ASSERT_NE(first, nullptr) << file.Path();
  // Asked after the first Build and before the second, since the second is the one expected to use
  // the blueprint. When expectBlueprint is false the three copies must still match.
  EXPECT_EQ(file.HasBlueprint(), expectBlueprint) << file.Path();
  GameObject* fromBlueprint = file.Build(world, nullptr, nullptr);
  GameObject* fromData = file.BuildFromData(world, nullptr, nullptr);
  ASSERT_TRUE(fromBlueprint && fromData) << file.Path();
  EXPECT_EQ(Describe(*fromBlueprint), Describe(*fromData)) << file.Path();
  // The first copy is described only now, after the others were made, so a later build that
  // altered it would show here as well.
  EXPECT_EQ(Describe(*fromBlueprint), Describe(*first)) << file.Path();
}

TEST(TemplateBlueprintTest, CopiesEveryKindOfValueKeyAndInnerReferenceAsTheDataWouldMakeThem) {
  AssetsFolder assets;
  // The names file and the Inner template are written before Outer is loaded, because Outer's
  // fields and children refer to both.
  assets.Write("text/Names.txt", "Ann\nBob\n");
  assets.Write("templates/Inner.json", R"({
    "name": "Inner", "rotation": [10, 20, 30],
    "components": [{"type": "DataTestTarget", "id": "innerTarget", "fields": {"hits": 2}}],
    "children": [{"name": "Tip", "id": "tip", "components": [{"type": "DataTestTarget", "enabled": false}]}]})");
  // The values differ from the type's defaults (count 4 against 7, speed 0.25 against 1.5), so a
  // field the blueprint missed would show. The nested copy adds overrides: Tip's component is
  // disabled in Inner and enabled here with hits 7, and the root's hits go from 2 to 3.
  assets.Write("templates/Outer.json", R"({
    "name": "Outer", "tag": "Player", "layer": 3, "position": [1, 2, 3], "scale": [2, 1, 2],
    "components": [{"type": "DataTestEverything", "fields": {
      "flag": true, "count": 4, "speed": 0.25, "precise": 0.125, "label": "outer", "v2": [1, 2], "offset": [0, 1, 0],
      "v4": [1, 2, 3, 4], "tint": [1, 0, 0, 0.5], "turn": [0, 90, 0], "mode": "Jump",
      "curve": {"keys": [[0, 0, 0, 1], [1, 1, 1, 0]]}, "ramp": {"colors": [[0, 1, 0, 0]], "alphas": [[0, 1]]},
      "prefab": "templates/Inner", "names": "text/Names.txt", "target": "hidden", "targetComponent": "inner",
      "targets": ["inner/innerTarget", null, "inner/tip"], "points": [[0, 0, 1], [0, 0, 2]], "grid": [[1, 2], [3]]}},
      {"type": "DataTestOther", "enabled": false}],
    "children": [
      {"name": "Hidden", "id": "hidden", "active": false},
      {"template": "templates/Inner", "id": "inner", "name": "InnerCopy", "position": [0, 0, 9], "rotation": [0, 0, 45],
       "overrides": [{"path": "Tip", "component": "DataTestTarget", "enabled": true, "fields": {"hits": 7}},
                     {"path": "", "component": "DataTestTarget", "fields": {"hits": 3}}]}]})");
  ProblemList problems;
  // The cast reaches HasBlueprint and BuildFromData, which are called on TemplateFile. It gives
  // null both when loading failed and when the result is another kind of template, so the message
  // below reads the first problem only if there is one.
  auto outer = std::dynamic_pointer_cast<const TemplateFile>(Resources::LoadTemplate("templates/Outer", problems));
  ASSERT_NE(outer, nullptr) << (problems.Empty() ? "" : problems.Lines().front());
  ExpectBlueprintCopiesMatchTheData(*outer);
}

TEST(TemplateBlueprintTest, ATemplateWithUiHandlersKeepsBeingBuiltFromItsData) {
  AssetsFolder assets;
  assets.Write("templates/Menu.json", R"({
    "name": "Menu", "id": "menu", "components": [{"type": "UiTestCounter"}],
    "children": [{"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "menu", "method": "Count"}]}}]}]})");
  struct UiTestCounter : Behaviour {
    static void Describe(TypeBuilder<UiTestCounter>& type) { type.Method("Count", &UiTestCounter::Count); }
    void Count() {}
  };
  // Registered before the load, because the template names this type and its Count method in the
  // button's onClick.
  TypeRegistry::Instance().Register<UiTestCounter>("UiTestCounter");
  ProblemList problems;
  auto menu = std::dynamic_pointer_cast<const TemplateFile>(Resources::LoadTemplate("templates/Menu", problems));
  ASSERT_NE(menu, nullptr) << (problems.Empty() ? "" : problems.Lines().front());
  // A handler naming an object and a method rules out a blueprint, so false is passed: copies must
  // still match, but all of them come from the data.
  ExpectBlueprintCopiesMatchTheData(*menu, false);
}

TEST(TemplateBlueprintTest, EveryShippedTemplateAndResourceCopiesFromItsBlueprintAsFromItsData) {
  fixtures::ShippedAssets shipped;
  const std::filesystem::path assets = Resources::AssetsFolder();
  int checked = 0;
  for (const char* folder : {"templates", "resources"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / folder)) {
      if (entry.path().extension() != ".json") continue;
      // Turns a file path into the form LoadTemplate takes: relative to the assets folder, without
      // extension and with forward slashes on every platform. A file Worm.json in the templates
      // folder becomes "templates/Worm".
      std::string path = std::filesystem::relative(entry.path(), assets).replace_extension().generic_string();
      ProblemList problems;
      auto file = std::dynamic_pointer_cast<const TemplateFile>(Resources::LoadTemplate(path, problems));
      ASSERT_NE(file, nullptr) << path;
      // Leaves expectBlueprint at true, so a shipped file that fell back to being built from its
      // data would fail even if its copies matched.
      ExpectBlueprintCopiesMatchTheData(*file);
      ++checked;
    }
  }
  // If no file was found, the loops would finish without checking anything; this turns that into a
  // failure.
  EXPECT_GT(checked, 0) << "no template files under " << assets;
}

}  // namespace
}  // namespace burrow::engine
