/*
 * Builds one world in the constructor and hands tests plain pointers into it. A test adjusts
 * fields, calls MakeFinish, starts the worm and then steps frames with Run or RunUntil until the
 * outcome shows in the state machine, the player record or the blocks. The order of building
 * matters, because later pieces store pointers to earlier ones: the tracker takes the worm, the
 * camera and the run state, and the finish manager takes the shaker. Several objects are created
 * inactive, filled in and then activated, so that they come alive with their fields set.
 */
#pragma once
// A finish zone with what it talks to, built in code: the state machine (the run and the finish screen, by name
// only), the world parameters with stand-in effects, the follow camera, the points overlay with flying coins,
// the run tracker with its in-run state, the finish manager, and a worm on a straight track along +z whose head
// (tagged "Player", with the real contact handler) meets the finish's triggers and blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gradient.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/FieldOfViewShaker.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "fixtures/CodeTemplate.h"
#include "fixtures/FollowCameraRig.h"
#include "fixtures/GameServices.h"
#include "fixtures/LogErrors.h"
#include "fixtures/NamedState.h"
#include "game/GameTypes.h"
#include "game/finish/DestructableFinishBlock.h"
#include "game/finish/Finish.h"
#include "game/finish/FinishManager.h"
#include "game/finish/TreasureChest.h"
#include "game/flow/AState.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/SemiStaticElementsManager.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/WorldParametersManager.h"
#include "game/shared/Tags.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineFollowCamera.h"
#include "game/worm/SplineMovementController.h"
#include "game/worm/WormInterraction.h"

namespace burrow::game::finishtest {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// The two ends of the gradient that MakeFinish gives the finish. They share no channel, so a mix
// of them shows in red and blue at once.
inline const Color kRed{1.f, 0.f, 0.f, 1.f};
inline const Color kBlue{0.f, 0.f, 1.f, 1.f};

class FinishRig {
 public:
  // Matches the factor 60 by which Run and RunUntil turn seconds into frames. Changing one without
  // the other would make the durations in the tests wrong.
  static constexpr float kDt = 1.f / 60.f;
  // With the default run-up the first block lies at z = 30 + 20 = 50, well within the 400 m track.
  static constexpr float kFinishZ = 30.f;
  static constexpr float kRunUp = 20.f;  // finish origin to block 0

  FinishRig() {
    engine::RegisterEngineTypes();
    RegisterGameTypes();  // the prize is reached by message, which needs the registered method
    // The screen size is static, so it outlasts the rig. It is set here for a known start, and the
    // destructor puts it back.
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    record = &PlayerData::Ensure();
    engine::UiSystem::Of(world);

    engine::GameObject& machine = world.CreateObject("GameManager");
    // Inactive while the states are added, so the list is complete when the machine comes alive.
    machine.SetActive(false);
    manager = machine.AddComponent<GameManager>();
    manager->states = {machine.AddComponent<fixtures::NamedState>("CoreGameState"),
                       machine.AddComponent<fixtures::NamedState>("FinishMenuState")};
    machine.SetActive(true);

    parameters = world.CreateObject("WorldParameters").AddComponent<WorldParametersManager>();
    parameters->ParticleSpeedTrails = Effect("SpeedTrails");
    parameters->ParticleConfettiPrefab = Effect("Confetti");
    parameters->ParticleChestOpen = Effect("ChestOpen");

    BuildCamera();
    BuildOverlay();
    BuildRunState();
    BuildWorm();

    // Has to follow the four Build calls, since the tracker takes the worm, the camera and the run
    // state they create.
    track = world.CreateObject("TrackManager").AddComponent<TrackManager>();
    track->PlayerCharacterController = worm;
    track->mainCamera = follow;
    track->CoreGameState = core;
    // The tracker and the run state point at each other, so this link can be made only once both
    // exist.
    core->trackManager = track;

    engine::GameObject& keeper = world.CreateObject("FinishManager");
    keeper.SetActive(false);
    finishManager = keeper.AddComponent<FinishManager>();
    // One entry per upgrade level in both tables. A test that wants another row length replaces
    // the table before MakeFinish, because the row is laid out there.
    finishManager->blocksPerUpgradeLevel = {10, 15};
    finishManager->prizePerUpgradeLevel = {Chest("ChestA"), Chest("ChestB")};
    finishManager->cameraFoVFeedback = shaker;
    keeper.SetActive(true);
  }
  ~FinishRig() { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }
  // A copy would hold pointers into the other rig's world.
  FinishRig(const FinishRig&) = delete;
  FinishRig& operator=(const FinishRig&) = delete;

  void Run(float seconds) {
    // Rounds to the nearest frame: 0.3 s gives 18 + 0.5, cut to 18. Without the half, a product
    // just under a whole number would lose a frame.
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.RunFrame(kDt);
  }
  // Frames until `done` holds, at most `seconds`; false when it never did.
  template <class Done>
  bool RunUntil(Done done, float seconds) {
    // Cuts down instead of rounding, so the limit is not exceeded. The condition is tested before
    // the frame runs, so one that already holds costs no frame.
    for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
      if (done()) return true;
      world.RunFrame(kDt);
    }
    // A last look, so that a condition met by the final frame still counts.
    return done();
  }

  // The finish of a level, laid out as it becomes active.
  Finish& MakeFinish(float runUp = kRunUp, bool withManager = true) {
    // Removed before the finish exists, so the finish starts without a manager. The finishManager
    // member is not reset, so a test passing false must leave it alone.
    if (!withManager) world.DestroyImmediate(finishManager->GetGameObject());
    engine::GameObject& cameraTrigger = world.CreateObject("CameraMoveTrigger");
    auto* cameraBox = cameraTrigger.AddComponent<engine::BoxCollider>();
    cameraBox->SetIsTrigger(true);

    engine::GameObject& object = world.CreateObject("Finish");
    // The template, run-up, gradient and prize must be in place before activation, which lays out
    // the row. A value set later would come too late for the layout.
    object.SetActive(false);
    object.GetTransform().SetPosition({0.f, 0.f, kFinishZ});
    zone = object.AddComponent<engine::BoxCollider>();
    // One metre deep around z = 30, so it begins at 29.5. The head, a sphere of radius 0.5, first
    // touches it with its centre at about z = 29.
    zone->SetSize({8.f, 4.f, 1.f});
    zone->SetIsTrigger(true);
    auto* finish = object.AddComponent<Finish>();
    finish->finishBlocks = {blockTemplate};
    finish->extraDistanceToFinishBlocks = runUp;
    finish->blocksColors = engine::Gradient({{kRed, 0.f}, {kBlue, 1.f}}, {});
    finish->cameraMoveTrigger = cameraBox;
    // Named apart from the manager's ChestA and ChestB, so a test can tell which source the prize
    // came from.
    finish->defaultPrize = Chest("DefaultChest");
    object.SetActive(true);
    return *finish;
  }

  // The finish's blocks, in row order.
  static std::vector<DestructableFinishBlock*> Blocks(const Finish& finish) {
    std::vector<DestructableFinishBlock*> blocks;
    // Goes through the direct children in their order and skips those without a block component,
    // so other children do not shift the indices.
    for (engine::Transform* child : finish.GetTransform().Children())
      if (auto* block = child->GetGameObject().GetComponent<DestructableFinishBlock>()) blocks.push_back(block);
    return blocks;
  }
  // Borrowed pointers, good only while the block they came from exists.
  struct BlockParts {
    engine::GameObject* model;
    engine::GameObject* right;
    engine::GameObject* left;
    engine::GameObject* hit;
  };
  static BlockParts Parts(const DestructableFinishBlock& block) {
    // Works for blocks built by BlockTemplate. The contact box is looked up by the child name used
    // there and dereferenced at once, so a rename has to be made in both places.
    return {block.MainModel.Get(), block.RightCell.Get(), block.LeftCell.Get(),
            &block.GetTransform().Find("Hit")->GetGameObject()};
  }

  // Starts the worm `from` metres along the track at `speed`.
  void StartWorm(float speed, float from = 0.f) {
    // The follower gets its spline and starting distance first, then the movement is activated,
    // and the speed comes last. From 10 m at 20 m/s the finish origin at 30 m is about one second
    // away.
    movement->Initialize(follower, trackSpline, from, 0.f);
    movement->Activate();
    movement->SetSpeed(speed, true, false);
  }
  int CoinsInFlight() const {
    // Counts by the name given to the template in BuildOverlay, so the two strings must agree.
    // CoinTotal differs as a whole name and is not counted.
    int coins = 0;
    for (engine::Transform* child : overlay->GetTransform().Children())
      if (child->GetGameObject().Name() == "Coin") ++coins;
    return coins;
  }
  std::string Top() const {
    // The dash stands for an empty machine, so a comparison with a state name simply fails.
    AState* top = manager->topState();
    return top ? top->GetName() : "-";
  }
  // Errors other than the bare worm's complaints about the body it lacks.
  std::vector<std::string> FinishErrors() const {
    return fixtures::ErrorsNotStartingWith(log, "PlayerCharacterController");
  }

  // Members are built in this order and destroyed in reverse, so the services and the log capture
  // exist before the world and are still there while it is torn down.
  fixtures::GameServices services;
  engine::LogCapture log;
  engine::World world;
  PlayerData* record = nullptr;
  GameManager* manager = nullptr;
  WorldParametersManager* parameters = nullptr;
  SplineFollowCamera* follow = nullptr;
  engine::Camera* camera = nullptr;
  engine::FieldOfViewShaker* shaker = nullptr;
  SemiStaticElementsManager* overlay = nullptr;
  CoreGameState* core = nullptr;
  engine::Label* tapText = nullptr;
  TrackManager* track = nullptr;
  engine::Spline* trackSpline = nullptr;
  PlayerCharacterController* worm = nullptr;
  engine::SplineFollower* follower = nullptr;
  SplineMovementController* movement = nullptr;
  SlideRotateMovement* steering = nullptr;
  engine::GameObject* head = nullptr;
  FinishManager* finishManager = nullptr;
  // Null until MakeFinish, then the box of the latest finish.
  engine::BoxCollider* zone = nullptr;
  // Shared by all finishes of this rig, so a second level's row is built from the same template.
  engine::TemplateRef blockTemplate = BlockTemplate();

 private:
  static engine::TemplateRef Effect(const char* name) {
    return fixtures::CodeTemplate::Make(name, [](engine::World&, engine::GameObject& root) {
      // Looping, so the effect does not run out by itself while a test still looks for it.
      root.AddComponent<engine::ParticleSystem>()->looping = true;
    });
  }
  static engine::TemplateRef Chest(const char* name) {
    return fixtures::CodeTemplate::Make(name, [](engine::World& w, engine::GameObject& root) {
      // Built in the same call as the chest, so top refers to this chest's own lid.
      engine::GameObject& lid = w.BeginBuild("Lid", &root.GetTransform(), nullptr);
      lid.GetTransform().SetLocalPosition({0.f, 0.5f, 0.f});
      root.AddComponent<TreasureChest>()->top = &lid;
    });
  }
  // An intact model, two hidden halves 0.4 m to either side and a contact box on its own child.
  static engine::TemplateRef BlockTemplate() {
    // Captured by value in the builder below, which keeps the material alive as long as the
    // template.
    auto source = std::make_shared<engine::Material>();
    source->SetColor("_BaseColor", Color{1.f, 1.f, 1.f, 1.f});
    return fixtures::CodeTemplate::Make("FinishBlock", [source](engine::World& w, engine::GameObject& root) {
      auto part = [&](const char* name, Vec3 at, bool active) -> engine::GameObject& {
        engine::GameObject& object = w.BeginBuild(name, &root.GetTransform(), nullptr);
        object.GetTransform().SetLocalPosition(at);
        object.SetActive(active);
        // The model and both halves start on one shared material, so a colour written straight
        // into it would show on every block.
        object.AddComponent<engine::MeshRenderer>()->SetSharedMaterials({source});
        return object;
      };
      engine::GameObject& model = part("Model", {0.f, 0.5f, 0.f}, true);
      engine::GameObject& right = part("Right", {0.4f, 0.5f, 0.f}, false);
      engine::GameObject& left = part("Left", {-0.4f, 0.5f, 0.f}, false);
      // A separate child, so contact can be switched off without touching the model or the halves.
      engine::GameObject& hit = w.BeginBuild("Hit", &root.GetTransform(), nullptr);
      hit.SetTag(Tags::FinishBlock);
      hit.GetTransform().SetLocalPosition({0.f, 0.5f, 0.f});
      auto* box = hit.AddComponent<engine::BoxCollider>();
      // Centred at the height of the head's centre and 0.45 m deep, so the head touches it 0.225 +
      // 0.5 = 0.725 m before the block's origin.
      box->SetSize({1.6f, 1.f, 0.45f});
      box->SetIsTrigger(true);
      auto* block = root.AddComponent<DestructableFinishBlock>();
      block->MainModel = &model;
      block->RightCell = &right;
      block->LeftCell = &left;
      block->MainModelMeshRenderer = model.GetComponent<engine::MeshRenderer>();
      block->RightCellMeshRenderer = right.GetComponent<engine::MeshRenderer>();
      block->LeftCellMeshRenderer = left.GetComponent<engine::MeshRenderer>();
      block->meshMaterial = source;
    });
  }

  void BuildCamera() {
    const fixtures::FollowCameraRig rig = fixtures::FollowCameraRig::BuildInactive(world);
    camera = rig.camera;
    shaker = camera->GetGameObject().AddComponent<engine::FieldOfViewShaker>();
    follow = rig.follow;
    // Activated once the shaker is attached.
    rig.root->SetActive(true);
    follow->StopFollow();  // the camera stays put; coins only need it to find the screen
  }
  void BuildOverlay() {
    engine::GameObject& object = world.CreateObject("Overlay");
    object.SetActive(false);
    object.AddComponent<engine::RectTransform>();
    object.AddComponent<engine::Canvas>();
    overlay = object.AddComponent<SemiStaticElementsManager>();
    engine::GameObject& points = world.CreateObject("Points", &object.GetTransform());
    points.AddComponent<engine::RectTransform>();
    overlay->pointsAmountText = points.AddComponent<engine::Label>();
    engine::GameObject& total = world.CreateObject("CoinTotal", &object.GetTransform());
    overlay->CoinTotalImage = total.AddComponent<engine::RectTransform>();
    overlay->CoinEffect = fixtures::CodeTemplate::Make("Coin", [](engine::World&, engine::GameObject& root) {
      root.AddComponent<engine::RectTransform>();
      root.AddComponent<engine::Image>();
    });
    object.SetActive(true);
  }
  void BuildRunState() {
    engine::GameObject& object = world.CreateObject("CoreGameState");
    core = object.AddComponent<CoreGameState>();
    engine::GameObject& overlayCanvas = world.CreateObject("RunOverlay");
    overlayCanvas.AddComponent<engine::RectTransform>();
    overlayCanvas.AddComponent<engine::Canvas>();
    engine::GameObject& text = world.CreateObject("TapText", &overlayCanvas.GetTransform());
    text.AddComponent<engine::RectTransform>();
    tapText = text.AddComponent<engine::Label>();
    // Hidden at first, so a test can take its appearance as the sign that the run-up has begun.
    text.SetActive(false);
    core->tapText = tapText;
  }
  void BuildWorm() {
    engine::GameObject& path = world.CreateObject("Track");
    trackSpline = path.AddComponent<engine::Spline>();
    // A straight line from the origin in world space, so distance along the track equals z. The
    // 400 m leave room for a worm that runs on past the row.
    trackSpline->SetPoints({engine::SplinePoint::FromPosition({0.f, 0.f, 0.f}),
                            engine::SplinePoint::FromPosition({0.f, 0.f, 400.f})},
                           engine::Spline::Space::World);

    engine::GameObject& root = world.CreateObject("PlayerWorm");
    root.SetActive(false);
    follower = root.AddComponent<engine::SplineFollower>();
    movement = root.AddComponent<SplineMovementController>();
    steering = root.AddComponent<SlideRotateMovement>();
    worm = root.AddComponent<PlayerCharacterController>();
    head = &world.CreateObject("Head", &root.GetTransform());
    head->SetTag(Tags::Player);
    head->GetTransform().SetLocalPosition({0.f, 0.5f, 0.f});
    auto* sphere = head->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetIsTrigger(true);
    // The handler sits on the head while the controller is on the parent, so the link is made by
    // hand.
    head->AddComponent<WormInterraction>()->playerCharacterController = worm;
    root.SetActive(true);
  }
};

}  // namespace burrow::game::finishtest
