#include "game/track/EatableObstacle.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/ResourceCheck.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/track/TrackWorm.h"

namespace burrow::game {

void EatableObstacle::Describe(engine::TypeBuilder<EatableObstacle>& type) {
  type.Field("obstacle", &EatableObstacle::obstacle, "kind of prop; also the model's file name");
  type.Field("isInEditorUpdateActive", &EatableObstacle::isInEditorUpdateActive, "authoring only");
  // The model is loaded by a path made from the kind when the prop first runs; a missing one must stop the
  // game before it starts, not log an error per prop in the middle of a run.
  type.Check([](const EatableObstacle& prop, engine::DecodeContext& ctx) {
    auto scope = ctx.EnterField("obstacle");
    engine::CheckResource(ModelPathOf(prop.obstacle), "prop model", ctx);
  });
}

void EatableObstacle::OnStart() {
  engine::Transform& t = GetTransform();
  initScale = t.LocalScale();
  initRotation = t.LocalRotation();
  DeleteSpawnedEatableObstacles();
  InstantiateEatableObstacle();
}

void EatableObstacle::EatableObstacleHit() {
  if (_eaten) return;
  _eaten = true;
  StartSequence(StartMagnetToTarget());
}

void EatableObstacle::DeleteSpawnedEatableObstacles() {
  std::vector<engine::GameObject*> tagged;
  GetWorld().FindObjectsWithTag(spawnedEatableObstacleObjectTag, tagged);
  std::vector<engine::ObjectRef> ours;
  for (engine::GameObject* model : tagged)
    if (model != &GetGameObject() && model->GetTransform().IsChildOf(GetTransform())) ours.push_back(model->Handle());
  // Removing a model takes any model saved below it along, so each is looked up again first.
  for (const engine::ObjectRef& ref : ours)
    if (engine::GameObject* model = ref.Get()) GetWorld().DestroyImmediate(*model);
}

void EatableObstacle::InstantiateEatableObstacle() {
  const std::string path = ModelPathOf(obstacle);
  engine::TemplateRef source = engine::Resources::Load(path);  // logs what is wrong when missing
  if (!source) return;
  engine::Transform& own = GetTransform();
  engine::GameObject* model = GetWorld().Instantiate(*source, own.Position(), engine::Quat(1.f, 0.f, 0.f, 0.f));
  if (!model) return;
  engine::Transform& modelTransform = model->GetTransform();
  const engine::Vec3 templateScale = modelTransform.LocalScale();
  const engine::Quat templateRotation = modelTransform.LocalRotation();
  model->SetTag(spawnedEatableObstacleObjectTag);
  modelTransform.SetParent(&own, true);
  model->SetLayer(kModelLayer);

  // The box is measured in world units while the model still has the template's scale, and set in its
  // local units: narrower than the model so the worm has to really touch it, rising from the model's foot.
  if (auto* renderer = model->GetComponentInChildren<engine::MeshRenderer>(true)) {
    const engine::Vec3 size = renderer->WorldBounds().Size();
    auto* box = model->AddComponent<engine::BoxCollider>();
    box->SetSize({size.x / 1.5f, size.y, size.z / 1.5f});
    box->SetCenter({0.f, size.y * 0.5f, 0.f});
    box->SetIsTrigger(true);
  } else {
    engine::Log::Error("Eatable obstacle model '" + path + "' has no renderer to size its trigger from");
  }

  own.SetLocalScale(initScale);
  modelTransform.SetLocalScale(templateScale);
  own.SetLocalRotation(initRotation);
  modelTransform.SetLocalRotation(templateRotation);
}

engine::Sequence EatableObstacle::StartMagnetToTarget() {
  float remaining = kMagnetTime;
  // Lying on its back, a little askew; Y is drawn before Z.
  const float y = static_cast<float>(engine::Random::Range(-5, 5));
  const float z = static_cast<float>(engine::Random::Range(-5, 5));
  const engine::Quat targetRotation = engine::Euler(90.f, y, z);

  engine::Transform& t = GetTransform();
  engine::Tweens::Scale(t, engine::Vec3(0.05f), remaining - 0.05f)
      .SetEase(engine::Ease::InCubic)
      .SetPhase(engine::TweenPhase::Fixed);
  engine::Transform* head = TrackWormHead().GetTransform();
  if (head) t.SetParent(head, true);
  const engine::ObjectRef headRef = head ? head->GetGameObject().Handle() : engine::ObjectRef{};

  const float step = GetWorld().FixedDeltaTime();
  while (remaining > 0.f) {
    if (engine::Transform* target = headRef.GetTransform())
      t.SetPosition(engine::Lerp(t.Position(), target->Position(), std::min(1.f, step / remaining)));
    t.SetRotation(engine::RotateTowards(t.Rotation(), targetRotation, 180.f * step));
    remaining -= step;
    co_await engine::NextFixedStep();
  }
  GetWorld().Destroy(GetGameObject());
}

}  // namespace burrow::game
