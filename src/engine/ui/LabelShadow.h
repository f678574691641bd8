#pragma once
// Makes the label on its own object the drop shadow of another label: every frame, after the game has had
// its say, it takes over the source's text, size and alignment, so a caption that code rewrites never
// leaves a stale shadow behind it. Its own colour, rectangle and offset stay as the scene gives them.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

class Label;

class LabelShadow : public Behaviour {
 public:
  static void Describe(TypeBuilder<LabelShadow>& type);

  Ref<Label> source{};  // the label this one shadows

  void OnCreate() override;
  void OnLateUpdate() override;

  // Copies the source now (also done every frame after OnUpdate).
  void Follow();

 private:
  Ref<Label> shadow_{};  // the label on this object
};

}  // namespace burrow::engine
