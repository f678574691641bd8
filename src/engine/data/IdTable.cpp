/*
 * Maps ids to the objects and components they name; the first holder of an id keeps it, in
 * AddPrefixed as well, since emplace never overwrites.
 */
#include "engine/data/IdTable.h"

namespace burrow::engine {

bool IdTable::Add(const std::string& id, IdTarget target) { return ids_.emplace(id, std::move(target)).second; }

const IdTarget* IdTable::Find(std::string_view id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : &it->second;
}

void IdTable::AddPrefixed(const std::string& prefix, const IdTable& inner) {
  for (const auto& [id, target] : inner.ids_) ids_.emplace(prefix + "/" + id, target);
}

}  // namespace burrow::engine
