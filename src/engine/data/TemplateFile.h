#pragma once
// A template or resource file: one root object (the object schema of SceneLoader.h), parsed once. The first copy
// is built from the data; it leaves a blueprint (TemplateBlueprint.h) that every later copy is made from.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/data/ObjectDescription.h"
#include "engine/data/ProblemList.h"
#include "engine/data/TemplateBlueprint.h"

namespace burrow::engine {

class TemplateFile final : public ObjectTemplate {
 public:
  // Parses the file text of `assetPath` ("templates/Coin", the file being templates/Coin.json). Problems of the
  // file go to `problems`; the result is null only when the text is not a JSON object, so a validator can still
  // build the rest and find every problem. Callers that run the game refuse a file with problems.
  static std::shared_ptr<TemplateFile> Parse(std::string assetPath, std::string_view text, ProblemList& problems);

  const std::string& Path() const override { return path_; }
  const std::string& RootName() const override { return rootName_; }
  const std::string& FileName() const { return fileName_; }  // "templates/Coin.json"
  const ObjectDescription& Root() const { return root_; }

  // A fresh copy in build mode. Problems of the copy (which validation normally rules out) are logged and the
  // copy is refused: null.
  GameObject* Build(World& world, Scene* scene, Transform* parent) const override;
  // The same, always from the data (what the first copy does); for tests that compare the two ways.
  GameObject* BuildFromData(World& world, Scene* scene, Transform* parent) const;
  // Whether copies come from a blueprint by now.
  bool HasBlueprint() const { return blueprint_ != nullptr; }
  // A copy inside a file being built (its problems go to `problems`, the copy is kept either way for the caller
  // to refuse): from the blueprint when there is one, else from the data, leaving the blueprint when good.
  GameObject* BuildInto(World& world, Scene* scene, Transform* parent, ProblemList& problems) const;
  // The same, reporting to `problems` instead of the log; in validate-only mode codecs skip side effects.
  GameObject* Build(World& world, Scene* scene, Transform* parent, ProblemList& problems,
                    bool validateOnly = false) const;

 private:
  std::string path_ = {};
  std::string fileName_ = {};
  std::string rootName_ = {};
  ObjectDescription root_ = {};
  // Made with the first good copy; stays null for a template a blueprint cannot copy.
  mutable std::unique_ptr<TemplateBlueprint> blueprint_ = nullptr;
  mutable bool blueprintTried_ = false;
};

}  // namespace burrow::engine
