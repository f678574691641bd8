/*
 * Gives worm tests a complete worm and helpers to read its state. SetUp creates the singletons
 * first and the worm second, so they are there when the worm is activated. Objects that need their
 * fields set beforehand are kept inactive until that is done, and Initialize comes last and puts
 * the worm on the level spline. A test steers through ScriptedSteering, advances time with Run and
 * reads the outcome from the body points, the haptic requests, the floating labels or the objects
 * in the world.
 */
#pragma once
// A worm built in code the way the worm template lays it out, standing on a straight 100-unit track along +z,
// with the singletons it talks to: world parameters (effect templates), a state machine with the death menu,
// the run tracker (floating labels) and the haptics manager with a recording back end.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldText.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePositioner.h"
#include "fixtures/CodeTemplate.h"
#include "fixtures/GameServices.h"
#include "fixtures/NamedState.h"
#include "game/flow/GameManager.h"
#include "game/flow/TextPopup.h"
#include "game/flow/TrackManager.h"
#include "game/progress/WorldParametersManager.h"
#include "game/services/VibrationManager.h"
#include "game/units/UnitEffectsController.h"
#include "game/worm/IMovementInput.h"
#include "game/worm/MoveDustController.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game::testing_worm {

using engine::Vec3;

// Steering as a finger would give it: the head moved to world x = steerToX, or nothing (no finger down).
class ScriptedSteering : public engine::Behaviour, public IMovementInput {
 public:
  std::optional<Vec3> GetNewPosition(const Vec3& oldPoitison) override {
    // Calls are counted even when no answer is given, so a test can tell whether the worm asked at
    // all.
    ++asked;
    if (!steerToX) return std::nullopt;
    return Vec3(*steerToX, oldPoitison.y, oldPoitison.z);
  }
  std::optional<float> steerToX{};
  int asked = 0;
};

struct WormLayout {
  float thickness = 0.8f;  // channel 0 minimum scale x
  float rimMin = 0.6f;     // of the plates material
};

class WormFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;
  // The z of the four body points, 1.5 apart, which makes the body 4.5 long from head to tail.
  static constexpr float kHeadZ = 0.f, kNeckZ = -1.5f, kMidZ = -3.f, kTailZ = -4.5f;

  void SetUp() override {
    MakeSingletons();
    BuildWorm(WormLayout{});
  }

  void MakeSingletons() {
    engine::GameObject& params = world.CreateObject("WorldParameters");
    params.SetActive(false);
    parameters = params.AddComponent<WorldParametersManager>();
    parameters->ParticleSpeedTrails = Effect("SpeedTrails");
    parameters->ParticleDrill = Effect("Drill");
    parameters->ParticleDeath = Effect("Death");
    params.SetActive(true);

    engine::GameObject& gm = world.CreateObject("GameManager");
    gm.SetActive(false);
    gameManager = gm.AddComponent<GameManager>();
    gameManager->states.emplace_back(world.CreateObject("Core").AddComponent<fixtures::NamedState>("CoreGameState"));
    gameManager->states.emplace_back(
        world.CreateObject("DeathMenu").AddComponent<fixtures::NamedState>("DeathMenuState"));
    gm.SetActive(true);

    engine::GameObject& tracker = world.CreateObject("TrackManager");
    tracker.SetActive(false);
    track = tracker.AddComponent<TrackManager>();
    track->textPopupPrefab = fixtures::CodeTemplate::Make("TextPopup", [](engine::World&, engine::GameObject& label) {
      label.AddComponent<engine::WorldText>();
      label.AddComponent<TextPopup>();
    });
    tracker.SetActive(true);

    world.CreateObject("Vibration").AddComponent<VibrationManager>();

    engine::GameObject& level = world.CreateObject("Level");
    levelSpline = level.AddComponent<engine::Spline>();
    levelSpline->SetPoints({engine::SplinePoint::FromPosition({0, 0, 0}), engine::SplinePoint::FromPosition({0, 0, 100})},
                           engine::Spline::Space::World);
  }

  // Replaces the worm; tests that need another layout call it again.
  void BuildWorm(const WormLayout& layout) {
    // The old worm has to go at once: a deferred removal would leave two of them, and two objects
    // tagged Player, in the world while the new one is built.
    if (root) world.DestroyImmediate(*root);
    root = &world.CreateObject("PlayerWorm");
    // Components are added while the root is inactive, so the worm starts up only when its spline,
    // mesh, head and tail are wired.
    root->SetActive(false);
    steering = root->AddComponent<ScriptedSteering>();  // ahead of the swipe steering, so the worm takes it
    root->AddComponent<engine::SplineFollower>();
    movement = root->AddComponent<SplineMovementController>();
    slide = root->AddComponent<SlideRotateMovement>();
    slide->slideLimit = 3.f;
    effects = root->AddComponent<UnitEffectsController>();
    worm = root->AddComponent<PlayerCharacterController>();

    body = &world.CreateObject(PlayerCharacterController::WormGOName, &root->GetTransform());
    bodySpline = body->AddComponent<engine::Spline>();
    // Points are kept in the body's own space, so the z values above hold wherever the worm is on
    // the track.
    bodySpline->SetStoredSpace(engine::Spline::Space::Local);
    std::vector<engine::SplinePoint> points;
    for (float z : {kHeadZ, kNeckZ, kMidZ, kTailZ}) points.push_back(engine::SplinePoint::FromPosition({0, 0, z}));
    points[0].size = 1.3f;  // the steered head point is rebuilt from its position alone
    bodySpline->SetPoints(points, engine::Spline::Space::Local);

    bodyMesh = body->AddComponent<engine::SplineMesh>();
    engine::SplineMeshChannel skin;
    skin.mesh = engine::Mesh::Primitive(engine::PrimitiveKind::Box);
    skin.minScale = skin.maxScale = Vec3(layout.thickness, layout.thickness, 1.f);
    // The plates start as a copy of the skin, so both channels share mesh and thickness and differ
    // only in the count.
    engine::SplineMeshChannel plates = skin;
    plates.count = 10;
    bodyMesh->SetChannels({skin, plates});
    // This key sits on the mesh before the worm starts, so keys added later come on top of it.
    engine::SizeModifierKey bulge;
    bulge.centerStart = 0.f;
    bulge.centerEnd = 0.07f;
    bulge.size = 0.5f;
    bodyMesh->AddKey(bulge);
    renderer = body->AddComponent<engine::MeshRenderer>();
    platesAsset = std::make_shared<engine::Material>("Lit");
    platesAsset->SetFloat("_RimMin", layout.rimMin);
    // Materials are listed in the order of the channels, skin first and plates second. platesAsset
    // keeps hold of the shared one, so a test can compare it with what the renderer uses later.
    renderer->SetSharedMaterials({std::make_shared<engine::Material>("Lit"), platesAsset});

    dust = &world.CreateObject("Dust", &body->GetTransform());
    dust->AddComponent<MoveDustController>();
    engine::GameObject& tip = world.CreateObject("TailTip", &body->GetTransform());
    tailTip = tip.AddComponent<engine::SplinePositioner>();
    tailTip->SetSpline(bodySpline);
    tailTip->SetPosition(1.0);

    head = &world.CreateObject("Head", &root->GetTransform());
    head->SetTag("Player");
    // The head starts away from the first body point at the origin, so a test can tell the two
    // positions apart.
    head->GetTransform().SetLocalPosition({0.3f, 0.f, 0.2f});
    headCollider = head->AddComponent<engine::SphereCollider>();
    headCollider->SetIsTrigger(true);

    worm->SwallowSizeModCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
    worm->WormInterraction = head;
    worm->WormParentObject = body;
    worm->WormTailPositioner = tailTip;
    root->SetActive(true);
    worm->Initialize(levelSpline, 10.f, 0.f);
  }

  engine::TemplateRef Effect(const std::string& name) {
    return fixtures::CodeTemplate::Make(name, [](engine::World&, engine::GameObject& effect) {
      auto* particle = effect.AddComponent<engine::ParticleSystem>();
      particle->looping = true;
      particle->rateOverTime = 20.f;
    });
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.RunFrame(kDt);
  }
  Vec3 Local(int point) const { return bodySpline->GetPoint(point, engine::Spline::Space::Local).position; }
  // Counts just the Selection presets among the requests recorded so far; nothing here clears the
  // record, so compare counts before and after an action.
  int SwallowHaptics() const {
    int count = 0;
    for (const engine::HapticRequest& request : haptics->Requests())
      if (request.kind == engine::HapticRequest::Kind::Preset && request.preset == engine::HapticPreset::Selection)
        ++count;
    return count;
  }
  // The floating labels the worm has shown; they are parented to its root.
  std::vector<engine::GameObject*> Labels() const {
    // Only direct children of the root are looked at. The pointers last no longer than the labels
    // do, so fetch the list again after running frames.
    std::vector<engine::GameObject*> labels;
    for (engine::Transform* child : root->GetTransform().Children())
      if (child->GetGameObject().Name() == "TextPopup") labels.push_back(&child->GetGameObject());
    return labels;
  }
  int CountObjectsNamed(const std::string& name) const {
    int count = 0;
    world.ForEachObject([&](engine::GameObject& object) {
      // An object marked for destruction can still be listed by the world, so it is left out of
      // the count.
      if (object.Name() == name && !object.IsBeingDestroyed()) ++count;
    });
    return count;
  }

  // Declared ahead of the world, services and haptics are built before it and destroyed after it,
  // so they exist for as long as its objects do.
  fixtures::GameServices services;
  fixtures::RecordedHaptics haptics;
  engine::World world;
  WorldParametersManager* parameters = nullptr;
  GameManager* gameManager = nullptr;
  TrackManager* track = nullptr;
  engine::Spline* levelSpline = nullptr;

  // From here down BuildWorm replaces what is stored, so a pointer copied before a second call
  // must not be used after it.
  engine::GameObject* root = nullptr;
  ScriptedSteering* steering = nullptr;
  SplineMovementController* movement = nullptr;
  SlideRotateMovement* slide = nullptr;
  UnitEffectsController* effects = nullptr;
  PlayerCharacterController* worm = nullptr;
  engine::GameObject* body = nullptr;
  engine::Spline* bodySpline = nullptr;
  engine::SplineMesh* bodyMesh = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  engine::MaterialPtr platesAsset{};
  engine::GameObject* dust = nullptr;
  engine::SplinePositioner* tailTip = nullptr;
  engine::GameObject* head = nullptr;
  engine::SphereCollider* headCollider = nullptr;
};

}  // namespace burrow::game::testing_worm
