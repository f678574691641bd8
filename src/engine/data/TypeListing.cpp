/*
 * Writes one text block per registered type: its name, its fields with kind, default, limits and
 * doc, then its methods. Defaults are found by encoding the fields of a newly created instance.
 */
#include "engine/data/TypeListing.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/FieldLimitCheck.h"
#include "engine/data/ValueCodec.h"

namespace burrow::engine {

void WriteTypeListing(std::ostream& out) {
  // Defaults are read from a fresh instance; some constructors may look at the current world.
  World scratch;
  for (const TypeInfo* type : TypeRegistry::Instance().All()) {
    out << type->Name() << '\n';
    std::unique_ptr<Behaviour> prototype = type->Create();
    for (const FieldInfo& field : type->Fields()) {
      out << "  " << field.name << ": " << KindNameOf(*field.type);
      if (prototype) {
        // A type that cannot be encoded gives nullopt and is listed without a default. The replace
        // handler keeps dump from throwing on a string that is not valid UTF-8.
        if (auto value = EncodeField(*field.type, field.address(*prototype)))
          out << " = " << value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      }
      if (field.limits.BoundsValues()) out << " (" << DescribeBounds(field.limits) << ")";
      if (field.limits.BoundsEntries()) out << " (at most " << field.limits.maxEntries << " entries)";
      if (!field.doc.empty()) out << "  -- " << field.doc;
      out << '\n';
    }
    for (const MethodInfo& method : type->Methods()) out << "  method " << method.name << '\n';
  }
}

}  // namespace burrow::engine
