/*
 * Builds object descriptions straight from JSON events, with no whole document in between.
 * ReadPlainScene runs ParsePlainJson with a Reader as its handler. Outside field values, frames_
 * holds the open containers and slot_ says what the last key's value is for; inside a "fields"
 * object values_ takes over and JSON is built in place. Nothing is reported here: input the reader
 * does not take makes a handler return false, the roots are cleared, and the caller can read the
 * same text the full way.
 */
#include "engine/data/PlainSceneReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/data/PlainJsonParser.h"

namespace burrow::engine {
namespace {

using nlohmann::json;

// Deep enough for every real file, well short of where the full way starts to refuse.
constexpr size_t kMaxContainers = 256;
// 64 - 2 = 62: a child at level 62 is read here, one at 63 makes the reader give up, although
// ParseObjectDescription would still take it.
constexpr int kMaxObjectLevels = kMaxObjectDepth - 2;

// The parser's events in, descriptions out. Every handler returns false to give up.
class Reader {
 public:
  explicit Reader(std::vector<ObjectDescription>& roots) : roots_(roots) {}

  // Outside field values no key takes null, so it ends the quick read.
  bool null() { return InValue() && AddValue(json(nullptr)); }
  bool boolean(bool value) {
    if (InValue()) return AddValue(json(value));
    switch (slot_) {
      case Slot::Active: object()->active = value; break;
      case Slot::Enabled:
        if (top().kind == Kind::Component) {
          component()->enabled = value;
        } else {
          override()->enabled = value;
        }
        break;
      default: return false;
    }
    return Filled();
  }
  // Outside field values a negative number can only be a vector element, so a layer of -1 is
  // turned down in Number.
  bool number_integer(int64_t value) { return InValue() ? AddValue(json(value)) : Number(static_cast<double>(value)); }
  bool number_unsigned(uint64_t value) {
    if (InValue()) return AddValue(json(value));
    if (slot_ == Slot::Layer) {
      // Tested before the cast, so a huge value cannot wrap into range. 31 is stored; 32 is left
      // to the full way, which reports it.
      if (value >= 32) return false;
      object()->layer = static_cast<int>(value);
      return Filled();
    }
    return Number(static_cast<double>(value));
  }
  bool number_float(double value, std::string&) { return InValue() ? AddValue(json(value)) : Number(value); }

  bool string(std::string& value) {
    if (InValue()) return AddValue(json(std::move(value)));
    switch (slot_) {
      case Slot::Id:
        if (top().kind == Kind::Object) {
          // ParseObjectDescription reports an empty id on an object but takes one on a component,
          // so only the object's gives up.
          if (value.empty()) return false;
          object()->id = std::move(value);
        } else {
          component()->id = std::move(value);
        }
        break;
      case Slot::Name: object()->name = std::move(value); break;
      case Slot::Tag: object()->tag = std::move(value); break;
      case Slot::Template:
        if (value.empty()) return false;
        object()->templatePath = std::move(value);
        break;
      case Slot::Type:
        if (top().kind == Kind::Component) {
          component()->typeName = std::move(value);
        } else {
          override()->componentName = std::move(value);
        }
        break;
      case Slot::Path: override()->path = std::move(value); break;
      default: return false;
    }
    return Filled();
  }

  bool start_object(std::size_t) {
    if (++containers_ > kMaxContainers) return false;
    // Must come before the frame tests: while "fields" is open, the top frame is still its
    // component or override.
    if (InValue()) return OpenValue(json::object());
    if (frames_.empty()) return Push(Kind::Scene);
    switch (top().kind) {
      case Kind::Objects:
        roots_.emplace_back();
        // The frame points into the vector. The pointer holds because roots_ grows only when the
        // next root starts, and by then this root's frame is gone. Children lists work the same
        // way.
        return Push(Kind::Object, &roots_.back(), 0);
      case Kind::Children: {
        const int level = top().level + 1;
        if (level > kMaxObjectLevels) return false;
        ObjectDescription& parent = *frames_[frames_.size() - 2].object;
        if (parent.children.empty()) parent.children.reserve(4);  // grown one by one, most lists reallocate twice
        parent.children.emplace_back();
        return Push(Kind::Object, &parent.children.back(), level);
      }
      case Kind::Components:
        if (object()->components.empty()) object()->components.reserve(4);
        object()->components.emplace_back();
        return Push(Kind::Component);
      case Kind::Overrides:
        object()->overrides.emplace_back();
        return Push(Kind::Override);
      default: break;
    }
    // What remains is an object given as a key's value, which only "fields" takes. The
    // description's `fields` starts as an empty object, so members go straight into it; slot_ is
    // cleared here because Filled is not called.
    if (slot_ != Slot::Fields) return false;
    json& fields = top().kind == Kind::Component ? component()->fields : override()->fields;
    slot_ = Slot::None;
    values_.push_back(&fields);
    return true;
  }

  bool key(std::string& name) {
    if (InValue()) {
      auto& members = values_.back()->get_ref<json::object_t&>();
      auto [member, added] = members.emplace(std::move(name), nullptr);
      if (!added) return false;  // a key given twice is reported the full way
      // Map nodes stay put when others are added, so the pointer holds until the value replaces
      // the null. A nested object may overwrite member_, but the outer one sets it again at its
      // next key.
      member_ = &member->second;
      return true;
    }
    Frame& frame = top();
    slot_ = SlotOf(frame.kind, name);
    if (slot_ == Slot::None) return false;
    // A second "name" in one object finds its bit set and gives up. Slot numbers must stay below
    // 32 to fit the mask; the last, Path, is 17.
    const uint32_t bit = 1u << static_cast<uint32_t>(slot_);
    if (frame.seen & bit) return false;
    frame.seen |= bit;
    return true;
  }

  bool end_object() {
    --containers_;
    if (InValue()) return CloseValue();
    const Frame frame = top();
    frames_.pop_back();
    switch (frame.kind) {
      case Kind::Scene: return true;
      case Kind::Object: {
        // A copy of nothing needs a name; only copies take overrides.
        const ObjectDescription& done = *frame.object;
        return !done.templatePath.empty() || (done.name && !(frame.seen & Bit(Slot::Overrides)));
      }
      case Kind::Component: {
        ComponentDescription& done = *component();
        if (!(frame.seen & Bit(Slot::Type))) return false;
        // Looked up at the closing brace because "type" may follow "fields" in the text. The frame
        // is already popped, but component() still finds this one as the last in its object's
        // list.
        done.type = TypeRegistry::Instance().Find(done.typeName);
        return done.type && KnownFields(*done.type, done.fields);
      }
      case Kind::Override: {
        OverrideDescription& done = *override();
        if (!(frame.seen & Bit(Slot::Type))) return false;
        done.type = TypeRegistry::Instance().Find(done.componentName);
        return done.type && KnownFields(*done.type, done.fields);
      }
      default: return false;
    }
  }

  bool start_array(std::size_t) {
    if (++containers_ > kMaxContainers) return false;
    if (InValue()) {
      json array = json::array();
      array.get_ref<json::array_t&>().reserve(4);
      return OpenValue(std::move(array));
    }
    // Cleared before the elements arrive, so a stray string in "components": ["x"] meets slot None
    // and gives up. For vectors, vectorSlot_ remembers the key until end_array.
    const Slot slot = slot_;
    slot_ = Slot::None;
    switch (slot) {
      case Slot::Objects: return Push(Kind::Objects);
      case Slot::Children: return Push(Kind::Children, nullptr, top().level);
      case Slot::Components: return Push(Kind::Components);
      case Slot::Overrides: return Push(Kind::Overrides);
      case Slot::Position:
      case Slot::Rotation:
      case Slot::Scale:
        vectorSlot_ = slot;
        vectorCount_ = 0;
        return Push(Kind::Vector);
      default: return false;
    }
  }

  bool end_array() {
    --containers_;
    if (InValue()) return CloseValue();
    const Kind kind = top().kind;
    frames_.pop_back();
    if (kind != Kind::Vector) return true;
    // Number turns down a fourth element, this a list such as [1, 2]. The description is set only
    // with all three numbers there.
    if (vectorCount_ != 3) return false;
    ObjectDescription& owner = *object();
    std::optional<Vec3>& target =
        vectorSlot_ == Slot::Position ? owner.position : vectorSlot_ == Slot::Rotation ? owner.rotation : owner.scale;
    target = Vec3(vector_[0], vector_[1], vector_[2]);
    return true;
  }

 private:
  // The keys, as bits of the keys an object, component or override has been given.
  enum class Slot : uint8_t {
    None, Objects, Id, Name, Tag, Layer, Active, Position, Rotation, Scale, Components, Children, Template,
    Overrides, Type, Enabled, Fields, Path
  };
  enum class Kind : uint8_t { Scene, Objects, Object, Children, Components, Component, Overrides, Override, Vector };
  struct Frame {
    Kind kind = Kind::Scene;
    ObjectDescription* object = nullptr;  // Object: the one being read
    int level = 0;                        // Object, Children: how deep among objects
    uint32_t seen = 0;                    // keys given so far
  };

  static uint32_t Bit(Slot slot) { return 1u << static_cast<uint32_t>(slot); }

  // An override's "component" shares the Type slot with a component's "type": both hold a type
  // name and both are required when the object closes.
  static Slot SlotOf(Kind kind, std::string_view name) {
    switch (kind) {
      case Kind::Scene: return name == "objects" ? Slot::Objects : Slot::None;
      case Kind::Object:
        if (name == "id") return Slot::Id;
        if (name == "name") return Slot::Name;
        if (name == "tag") return Slot::Tag;
        if (name == "layer") return Slot::Layer;
        if (name == "active") return Slot::Active;
        if (name == "position") return Slot::Position;
        if (name == "rotation") return Slot::Rotation;
        if (name == "scale") return Slot::Scale;
        if (name == "components") return Slot::Components;
        if (name == "children") return Slot::Children;
        if (name == "template") return Slot::Template;
        if (name == "overrides") return Slot::Overrides;
        return Slot::None;
      case Kind::Component:
        if (name == "type") return Slot::Type;
        if (name == "id") return Slot::Id;
        if (name == "enabled") return Slot::Enabled;
        if (name == "fields") return Slot::Fields;
        return Slot::None;
      case Kind::Override:
        if (name == "component") return Slot::Type;
        if (name == "path") return Slot::Path;
        if (name == "enabled") return Slot::Enabled;
        if (name == "fields") return Slot::Fields;
        return Slot::None;
      default: return Slot::None;
    }
  }

  // Only tests the names. ReadFields in ObjectDescription.cpp reports and removes unknown fields;
  // here the first one ends the quick read.
  static bool KnownFields(const TypeInfo& type, const json& fields) {
    for (const auto& [name, value] : fields.items())
      if (!type.FindField(name)) return false;
    return true;
  }

  Frame& top() { return frames_.back(); }
  // The innermost object, component or override being read (the frame below a list is its owner).
  ObjectDescription* object() {
    for (size_t i = frames_.size(); i-- > 0;)
      if (frames_[i].kind == Kind::Object) return frames_[i].object;
    return nullptr;
  }
  // This and the next rely on an Object frame being open and on the wanted entry being the last in
  // its list, since start_object appends it and no other is added before it closes.
  ComponentDescription* component() { return &object()->components.back(); }
  OverrideDescription* override() { return &object()->overrides.back(); }

  bool Push(Kind kind, ObjectDescription* object = nullptr, int level = 0) {
    frames_.push_back(Frame{kind, object, level, 0});
    return true;
  }
  // A key's value has been taken.
  bool Filled() {
    slot_ = Slot::None;
    return true;
  }

  // A number outside field values: an element of a vector.
  bool Number(double value) {
    if (frames_.empty() || top().kind != Kind::Vector || vectorCount_ >= 3) return false;
    // A double such as 1e39 is finite but beyond float, where the cast would be undefined, so it
    // is left to the full way.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    vector_[vectorCount_++] = static_cast<float>(value);
    return true;
  }

  // Inside a component's or override's "fields": building JSON values.
  bool InValue() const { return !values_.empty(); }
  // Puts the value into the innermost container and returns where it lies. In an array that
  // address may change at the next push_back, but values_ points only to open containers, and an
  // array grows only once its last element has closed.
  json* Place(json value) {
    json& container = *values_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }
  bool AddValue(json value) {
    Place(std::move(value));
    return true;
  }
  bool OpenValue(json container) {
    values_.push_back(Place(std::move(container)));
    return true;
  }
  bool CloseValue() {
    // Closing the "fields" object itself empties values_, and later events go by frames_ and slot_
    // again.
    values_.pop_back();
    return true;
  }

  std::vector<ObjectDescription>& roots_;
  std::vector<Frame> frames_ = {};
  std::vector<json*> values_ = {};  // the field values being built, innermost last; the first is "fields"
  json* member_ = nullptr;          // where the next member of the innermost value object goes
  Slot slot_ = Slot::None;          // what the value after the last key is for
  Slot vectorSlot_ = Slot::None;
  float vector_[3] = {};
  int vectorCount_ = 0;
  size_t containers_ = 0;
};

// The parent's path comes first because the children's extend it: "Door" under a root "Level"
// becomes "Level/Door". kMaxObjectLevels bounds this recursion too.
void SetPaths(ObjectDescription& object, const std::string& parentPath) {
  object.path = ObjectPathOf(object, parentPath);
  for (ObjectDescription& child : object.children) SetPaths(child, object.path);
}

}  // namespace

bool ReadPlainScene(std::string_view text, std::vector<ObjectDescription>& roots) {
  roots.clear();
  Reader reader(roots);
  bool read = false;
  try {
    read = ParsePlainJson(text, reader);
  } catch (const std::exception&) {
    read = false;  // out of memory or a value of a kind the reader did not expect: the full way says which
  }
  if (!read) {
    // Drops the objects read before the reader gave up, so a caller that gets false finds an empty
    // list and not half a scene.
    roots.clear();
    return false;
  }
  // Names may come after children in the text, so the paths are known only now.
  for (ObjectDescription& root : roots) SetPaths(root, "");
  return true;
}

}  // namespace burrow::engine
