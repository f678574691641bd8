#pragma once
// The ids of one file being built (objects and components share one namespace) and what each names.
#include <map>
#include <string>
#include <string_view>

namespace burrow::engine {

class Behaviour;
class GameObject;

struct IdTarget {
  GameObject* object = nullptr;     // always set: the object, or the component's object
  Behaviour* component = nullptr;   // set when the id names a component
  std::string objectPath = {};      // for messages
};

class IdTable {
 public:
  // False (and nothing changes) when the id is taken.
  bool Add(const std::string& id, IdTarget target);
  const IdTarget* Find(std::string_view id) const;
  // Adds every id of `inner` as "<prefix>/<id>": how a scene reaches inside a template copy.
  void AddPrefixed(const std::string& prefix, const IdTable& inner);
  bool Empty() const { return ids_.empty(); }

 private:
  std::map<std::string, IdTarget, std::less<>> ids_ = {};
};

}  // namespace burrow::engine
