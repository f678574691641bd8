#pragma once
// The game's scenes built in code: a base scene laid out the way the base scene file is (state machine first,
// then the menu and its canvases, the in-run overlay, the end screens, the run tracker and a bare worm) and
// level scenes "Level1".."LevelN", each a LevelManager on a straight track from (2, 0, 10) to (2, 0, 210).
// Loading the base scene again rebuilds it and points the rig's fields at the fresh objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "fixtures/GameServices.h"
#include "fixtures/LogErrors.h"
#include "fixtures/NamedState.h"
#include "game/flow/AState.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game::flowtest {

using engine::Vec2;
using engine::Vec3;

inline const Vec3 kTrackStart{2.f, 0.f, 10.f};
inline const Vec3 kTrackEnd{2.f, 0.f, 210.f};
// Screen pixels of a 1080 x 1920 screen: the settings button sits in the middle, the rest is open space.
inline const Vec2 kOnSettingsButton{540.f, 960.f};
inline const Vec2 kOpenSpace{540.f, 300.f};

// "Base" plus "Level1".."Level<count>", in build order.
inline std::vector<std::string> Build(int levelCount) {
  std::vector<std::string> list{"Base"};
  for (int level = 1; level <= levelCount; ++level) list.push_back("Level" + std::to_string(level));
  return list;
}

class CodeBuild : public engine::SceneSource {
 public:
  using Fill = std::function<void(engine::World&, engine::Scene&)>;
  CodeBuild(std::vector<std::string> list, Fill base) : list_(std::move(list)), base_(std::move(base)) {}

  const std::vector<std::string>& BuildList() const override { return list_; }
  bool Build(engine::World& world, engine::Scene& scene) override {
    if (scene.BuildIndex() == 0) {
      base_(world, scene);
      return true;
    }
    if (scene.Name() == brokenScene) {
      engine::Log::Error("Scene '" + scene.Name() + "' is damaged");
      return false;
    }
    builtLevels.push_back(scene.Name());
    engine::GameObject& root = world.BeginBuild(scene.Name(), nullptr, &scene);
    auto* track = root.AddComponent<engine::Spline>();
    track->SetPoints({engine::SplinePoint::FromPosition(kTrackStart), engine::SplinePoint::FromPosition(kTrackEnd)},
                     engine::Spline::Space::World);
    root.AddComponent<LevelManager>()->LevelSpline = track;
    return true;
  }

  std::vector<std::string> builtLevels;  // every level scene built, in order
  std::string brokenScene;               // this one fails to build and never reports loaded

 private:
  std::vector<std::string> list_;
  Fill base_;
};

class FlowRig {
 public:
  static constexpr float kDt = 1.f / 60.f;

  // Stored levels are set before the base scene loads, so the menu reads them on its first entry.
  explicit FlowRig(std::vector<std::string> buildList = Build(3), int currentLevel = 1,
                   const std::string& brokenScene = "") {
    engine::Screen::SetSize(1080, 1920);
    record = &PlayerData::Ensure();
    record->SetCurrentLevel(currentLevel);
    record->SetCurrentDisplayedLevel(currentLevel);
    auto source = std::make_unique<CodeBuild>(std::move(buildList),
                                              [this](engine::World& w, engine::Scene& s) { BuildBase(w, s); });
    source->brokenScene = brokenScene;
    scenes = source.get();
    world.SetSceneSource(std::move(source));
    engine::UiSystem::Of(world);
    world.LoadSceneNow("Base", true);
  }
  ~FlowRig() { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }
  FlowRig(const FlowRig&) = delete;
  FlowRig& operator=(const FlowRig&) = delete;

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.RunFrame(kDt);
  }
  void Press(Vec2 where) {
    engine::Input::Press(0, where);
    world.RunFrame(kDt);
  }
  void Release() {
    engine::Input::Release(0);
    world.RunFrame(kDt);
  }
  void Tap(Vec2 where) {
    Press(where);
    Release();
  }
  // The level is in and the menu is up about 0.1 s after the base scene loaded.
  void WaitForMenu() { Run(0.25f); }

  std::string Top() const {
    AState* top = manager ? manager->topState() : nullptr;
    return top ? top->GetName() : "-";
  }
  // The log's errors without the worm's complaints about the body this bare worm lacks.
  std::vector<std::string> FlowErrors() const {
    return fixtures::ErrorsNotStartingWith(log, "PlayerCharacterController:");
  }
  engine::SplineFollower* WormFollower() const { return worm->GetGameObject().GetComponent<engine::SplineFollower>(); }
  const engine::Spline* LevelTrack() const {
    LevelManager* level = world.FindObjectOfType<LevelManager>();
    return level ? level->LevelSpline.Get() : nullptr;
  }
  int LoadedLevelScenes() const {
    int count = 0;
    for (const auto& scene : world.Scenes())
      if (scene->BuildIndex() > 0 && scene->IsLoaded()) ++count;
    return count;
  }

  fixtures::GameServices services;
  engine::LogCapture log;
  engine::World world;
  CodeBuild* scenes = nullptr;
  PlayerData* record = nullptr;
  int baseLoads = 0;

  // The objects of the latest base scene.
  GameManager* manager = nullptr;
  MainMenuState* menu = nullptr;
  engine::Canvas* mainCanvas = nullptr;
  engine::Canvas* splashCanvas = nullptr;
  engine::Canvas* settingsCanvas = nullptr;
  engine::Label* tapToPlayText = nullptr;
  engine::Label* menuLevelText = nullptr;
  CoreGameState* core = nullptr;
  engine::Canvas* runOverlay = nullptr;
  engine::Label* runLevelText = nullptr;
  engine::Slider* progressBar = nullptr;
  TrackManager* track = nullptr;
  PlayerCharacterController* worm = nullptr;
  SlideRotateMovement* steering = nullptr;

 private:
  engine::GameObject& Object(engine::World& w, engine::Scene& scene, const char* name,
                             engine::GameObject* parent = nullptr) {
    return w.BeginBuild(name, parent ? &parent->GetTransform() : nullptr, parent ? nullptr : &scene);
  }
  engine::Canvas* MakeCanvas(engine::World& w, engine::Scene& scene, const char* name, bool active) {
    engine::GameObject& object = Object(w, scene, name);
    object.AddComponent<engine::RectTransform>();
    object.SetActive(active);
    return object.AddComponent<engine::Canvas>();
  }
  template <class T>
  T* MakeElement(engine::World& w, engine::Scene& scene, const char* name, engine::GameObject& parent,
                 Vec2 size = Vec2(300.f, 80.f), bool active = true) {
    engine::GameObject& object = Object(w, scene, name, &parent);
    auto* rect = object.AddComponent<engine::RectTransform>();
    rect->sizeDelta = size;
    object.SetActive(active);
    return object.AddComponent<T>();
  }

  void BuildBase(engine::World& w, engine::Scene& scene) {
    ++baseLoads;
    // The state machine comes first, so the menu is entered while the rest of the scene is still being built.
    engine::GameObject& machine = Object(w, scene, "GameManager");
    manager = machine.AddComponent<GameManager>();

    mainCanvas = MakeCanvas(w, scene, "MainMenu", false);
    menu = mainCanvas->GetGameObject().AddComponent<MainMenuState>();
    engine::GameObject& menuObject = mainCanvas->GetGameObject();
    auto* settingsButton = MakeElement<engine::Image>(w, scene, "SettingsButton", menuObject, Vec2(200.f, 200.f));
    settingsButton->GetGameObject().AddComponent<engine::Button>();
    tapToPlayText = MakeElement<engine::Label>(w, scene, "TapToPlay", menuObject);
    menuLevelText = MakeElement<engine::Label>(w, scene, "LevelText", menuObject);
    splashCanvas = MakeCanvas(w, scene, "Splash", false);
    settingsCanvas = MakeCanvas(w, scene, "Settings", false);
    menu->mainCanvas = mainCanvas;
    menu->splashCanvas = splashCanvas;
    menu->settingsCanvas = settingsCanvas;
    menu->tapToPlayText = tapToPlayText;
    menu->levelText = menuLevelText;

    engine::GameObject& coreObject = Object(w, scene, "CoreGameState");
    core = coreObject.AddComponent<CoreGameState>();
    runOverlay = MakeCanvas(w, scene, "RunOverlay", false);
    engine::GameObject& overlay = runOverlay->GetGameObject();
    runLevelText = MakeElement<engine::Label>(w, scene, "RunLevel", overlay);
    progressBar = MakeElement<engine::Slider>(w, scene, "Progress", overlay);
    core->MainCanvas = runOverlay;
    core->LevelText = runLevelText;
    core->LevelProgressSlider = progressBar;

    // The end screens are only a name to switch to here.
    auto* death = Object(w, scene, "DeathMenu").AddComponent<fixtures::NamedState>("DeathMenuState");
    auto* finish = Object(w, scene, "FinishMenu").AddComponent<fixtures::NamedState>("FinishMenuState");
    manager->states = {menu, core, death, finish};

    engine::GameObject& wormObject = Object(w, scene, "PlayerWorm");
    wormObject.AddComponent<engine::SplineFollower>();
    wormObject.AddComponent<SplineMovementController>();
    steering = wormObject.AddComponent<SlideRotateMovement>();
    steering->slideLimit = 3.f;
    worm = wormObject.AddComponent<PlayerCharacterController>();

    track = Object(w, scene, "TrackManager").AddComponent<TrackManager>();
    track->PlayerCharacterController = worm;
    track->CoreGameState = core;
    core->trackManager = track;
  }
};

}  // namespace burrow::game::flowtest
