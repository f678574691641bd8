#include "engine/data/ResourceCheck.h"

#include <string>

#include "engine/data/Resources.h"
#include "engine/data/ValueCodec.h"

namespace burrow::engine {

bool CheckResource(std::string_view path, std::string_view what, DecodeContext& ctx) {
  const std::string assetPath = "resources/" + std::string(path);
  // A missing file adds no problems of its own; a cached template needs no look at the disk.
  if (Resources::LoadTemplate(assetPath, ctx.Problems())) return true;
  if (std::string why = Resources::FileProblem(assetPath + ".json"); !why.empty())
    return ctx.Fail("no " + std::string(what) + " " + Quoted(path) + " (" + why + ")");
  return ctx.Fail(std::string(what) + " " + Quoted(path) + " cannot be used: its file has problems");
}

}  // namespace burrow::engine
