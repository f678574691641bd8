/*
 * Turns the JSON text of one asset into an object description and makes copies of it in a world.
 * Parse fills the description once; a copy then comes either from decoding it through an
 * ObjectBuilder or from the cached blueprint. BuildInto records its first decode and, if that had
 * no problems, captures the blueprint, so a const call here can change mutable state.
 */
#include "engine/data/TemplateFile.h"
#include "platform/MemoryPool.h"

#include "engine/data/DecodeContext.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/ValueCodec.h"

namespace burrow::engine {

std::shared_ptr<TemplateFile> TemplateFile::Parse(std::string assetPath, std::string_view text,
                                                  ProblemList& problems) {
  auto file = std::make_shared<TemplateFile>();
  file->path_ = std::move(assetPath);
  file->fileName_ = file->path_ + ".json";
  DecodeContext ctx(problems, file->fileName_);
  auto document = ParseJsonText(text, ctx);
  if (!document) return nullptr;
  if (!document->is_object()) {
    ctx.Problem(ExpectedButGot("one root object {\"name\": ...}", *document));
    return nullptr;
  }
  auto root = ParseObjectDescription(*document, ctx, "");
  if (!root) return nullptr;
  file->root_ = std::move(*root);
  file->rootName_ = file->root_.name.value_or("");
  return file;
}

GameObject* TemplateFile::Build(World& world, Scene* scene, Transform* parent) const {
  ProblemList problems;
  GameObject* root = BuildInto(world, scene, parent, problems);
  // BuildInto hands back a copy even when it had problems, so that copy is destroyed here before
  // anyone can use it.
  if (!problems.Empty() && root) {
    world.DestroyImmediate(*root);
    root = nullptr;
  }
  problems.LogAll();
  return root;
}

GameObject* TemplateFile::BuildInto(World& world, Scene* scene, Transform* parent, ProblemList& problems) const {
  if (blueprint_) return blueprint_->Build(world, scene, parent);
  BuildRecord record;
  // Kept apart from `problems`, which may already hold entries from elsewhere: only this copy's
  // own decide whether a blueprint is taken.
  ProblemList found;
  ObjectBuilder builder(world, scene, found, fileName_, false, {path_});
  if (!blueprintTried_) builder.SetRecord(&record);
  GameObject* root = builder.Create(root_, parent, "");
  builder.Finish();
  problems.Append(found);
  if (root && found.Empty() && !blueprintTried_) {
    // Set whatever Capture returns, so a template it answers with null is not recorded and tried
    // again on later copies.
    blueprintTried_ = true;
    platform::MemoryPool::PoolScope cached;
    blueprint_ = TemplateBlueprint::Capture(*root, record);
  }
  return root;
}

GameObject* TemplateFile::BuildFromData(World& world, Scene* scene, Transform* parent) const {
  ProblemList problems;
  GameObject* root = Build(world, scene, parent, problems);
  problems.LogAll();
  return root;
}

GameObject* TemplateFile::Build(World& world, Scene* scene, Transform* parent, ProblemList& problems,
                                bool validateOnly) const {
  ProblemList found;
  ObjectBuilder builder(world, scene, found, fileName_, validateOnly, {path_});
  GameObject* root = builder.Create(root_, parent, "");
  builder.Finish();
  problems.Append(found);
  if (!found.Empty() && root) {
    world.DestroyImmediate(*root);
    return nullptr;
  }
  return root;
}

}  // namespace burrow::engine
