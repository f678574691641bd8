/*
 * Runs the shipped game through a fixture and checks that its base scene and the game code fit
 * together. The first test reads the raw scene file and the loaded world separately and compares
 * the handler names found in each. The other two start from the menu, wait until its level is
 * loaded, then call the menu's and run state's own methods and step frames of 1/60 s. They sample
 * positions and angles on each frame, because the extremes of an animation fall between its start
 * and its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelShadow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHandler.h"
#include "fixtures/ShippedGame.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/MainMenuState.h"

namespace burrow::game {
namespace {

using engine::GameObject;

// Every {"target": ..., "method": ...} in the scene file, by method name.
void CollectHandlerMethods(const nlohmann::json& j, std::vector<std::string>& out) {
  // An object that is itself a handler is still searched, so handlers nested inside it are found
  // too; strings, numbers and other plain values end the recursion. Repeated names are kept, since
  // the caller compares how often each one occurs.
  if (j.is_object()) {
    if (j.contains("target") && j.contains("method") && j["method"].is_string()) out.push_back(j["method"]);
    for (const auto& [key, value] : j.items()) CollectHandlerMethods(value, out);
  } else if (j.is_array()) {
    for (const nlohmann::json& item : j) CollectHandlerMethods(item, out);
  }
}

// The needle's turn about the screen's normal, in degrees, counter-clockwise positive.
float NeedleDegrees(const engine::Transform& needle) {
  // A turn by angle a about z has z = sin(a/2) and w = cos(a/2), so twice their arctangent gives a
  // back: z = w = 0.7071 reads as 90 degrees. The result is meaningful only while the needle turns
  // about z alone.
  const engine::Quat q = glm::normalize(needle.Rotation());
  return 2.f * std::atan2(q.z, q.w) * 180.f / 3.14159265f;
}

TEST(ShippedBaseSceneTest, EveryOperationNamedByAControlIsThereOnItsTarget) {
  fixtures::ShippedGame game;
  ASSERT_TRUE(game.Loaded());
  std::vector<std::string> inFile;
  // The file is parsed directly from the source tree, not through the scene loader, so a handler
  // dropped during loading shows up as a difference between the two lists.
  CollectHandlerMethods(nlohmann::json::parse(std::ifstream(std::string(BURROW_SOURCE_DIR) + "/assets/scenes/Base.json")),
                        inFile);
  ASSERT_FALSE(inFile.empty());

  // Every handler list of every behaviour, whatever its type: a control added later is checked too.
  std::vector<std::string> bound;
  // A failed ASSERT inside this lambda returns from the lambda only, so the walk goes on with the
  // next object and one run can report several unbound handlers.
  game.World().ForEachObject([&](GameObject& object) {
    for (const auto& component : object.Components()) {
      const engine::TypeInfo* type = component->Type();
      if (!type) continue;
      for (const engine::FieldInfo& field : type->Fields()) {
        // The field's address comes back untyped, so this comparison is what makes the cast below
        // valid.
        if (field.type->type != std::type_index(typeid(std::vector<engine::UiHandler>))) continue;
        const auto& handlers = *static_cast<const std::vector<engine::UiHandler>*>(field.address(*component));
        for (const engine::UiHandler& handler : handlers) {
          const engine::Behaviour* target = handler.target.Get();
          ASSERT_NE(target, nullptr) << object.Name() << " " << type->Name() << "." << field.name << " -> "
                                     << handler.method;
          // The operation is looked up by name on the target's own registered type, so renaming a
          // method without changing the scene fails here.
          EXPECT_NE(target->Type()->FindMethod(handler.method), nullptr)
              << object.Name() << " calls " << handler.method << " on a " << target->Type()->Name();
          bound.push_back(handler.method);
        }
      }
    }
  });
  // The two walks visit handlers in different orders. Sorting makes the comparison independent of
  // order while still counting duplicates: a method named twice in the file has to be bound twice.
  std::sort(inFile.begin(), inFile.end());
  std::sort(bound.begin(), bound.end());
  EXPECT_EQ(bound, inFile) << "every handler in the file is bound to a control of the loaded scene";
  // Equal lists alone would still pass if a handler vanished from the scene file itself, so the
  // operations the game depends on are also named here.
  for (const char* operation : {"TryAgain", "GoToTheNextLevel", "GoToSettings", "GoToMainMenu", "ToggleVibrations",
                                "OnSaveName", "OnUpgradeButtonClick", "TapButtonClick", "TriggerArrow",
                                "StartSwipeHandAnimation"})
    EXPECT_NE(std::find(bound.begin(), bound.end(), operation), bound.end()) << "nothing calls " << operation;
}

TEST(ShippedBaseSceneTest, TheMenuCaptionAndItsShadowShowTheLevelAndTheSwipeHandSwingsUntilTheRunStarts) {
  fixtures::ShippedGame game(7);
  ASSERT_TRUE(game.Loaded());
  auto* menu = game.World().FindObjectOfType<MainMenuState>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(game.RunUntil([&] { return menu->IsLevelLoaded(); }, 5.f));
  auto* shadow = game.World().FindObjectOfType<engine::LabelShadow>();
  ASSERT_NE(shadow, nullptr);
  const engine::Label* shadowLabel = shadow->GetGameObject().GetComponent<engine::Label>();
  // One frame runs before each comparison, here and after the text is changed below, because the
  // shadow is expected to match by the next frame and not at the moment of the change.
  game.Run(1.f / 60.f);
  EXPECT_EQ(menu->levelText->Text(), "Level 7");
  EXPECT_EQ(shadowLabel->Text(), "Level 7");
  menu->levelText->SetText("Level 12");
  game.Run(1.f / 60.f);
  EXPECT_EQ(shadowLabel->Text(), "Level 12") << "the shadow follows whatever the caption says";

  // Across the middle and back, 1 s each way, for as long as the menu is up.
  engine::RectTransform* hand = menu->swipeHandImage.Get();
  ASSERT_NE(hand, nullptr);
  float lowest = hand->AnchoredPosition().x, highest = lowest;
  // 150 frames are 2.5 s, longer than the 2 s of a full swing there and back, so both ends are
  // passed wherever the hand was when sampling began.
  for (int frame = 0; frame < 150; ++frame) {
    game.Run(1.f / 60.f);
    lowest = std::min(lowest, hand->AnchoredPosition().x);
    highest = std::max(highest, hand->AnchoredPosition().x);
  }
  EXPECT_LT(lowest, -150.f);
  EXPECT_GT(highest, 180.f);
  menu->StartGame();
  game.Run(0.1f);
  EXPECT_EQ(game.Top(), "CoreGameState");
  EXPECT_FALSE(engine::Tweens::IsTweening(*hand)) << "the hint stops with the menu";
}

TEST(ShippedBaseSceneTest, EveryTapOnTheRunUpControlKicksTheNeedleWhichFallsBackAndStopsAtItsEnd) {
  fixtures::ShippedGame game;
  ASSERT_TRUE(game.Loaded());
  auto* menu = game.World().FindObjectOfType<MainMenuState>();
  auto* core = game.World().FindObjectOfType<CoreGameState>(true);
  ASSERT_TRUE(menu && core);
  ASSERT_TRUE(game.RunUntil([&] { return menu->IsLevelLoaded(); }, 5.f));
  menu->StartGame();
  game.Run(0.1f);
  core->StartTapTextAnimation();  // as the finish does when the worm enters the run-up
  engine::Button* tap = core->tapButton.Get();
  engine::Transform* needle = core->arrow.GetTransform();
  ASSERT_TRUE(tap && needle);
  auto* needleRect = needle->GetGameObject().GetComponent<engine::RectTransform>();
  // Later angles are compared with this reading. A clockwise kick lowers the angle, which is why
  // the loops below keep the minimum.
  const float rest = NeedleDegrees(*needle);
  EXPECT_NEAR(rest, 90.f, 0.01f) << "at rest it points left, at the low end of the dial";
  // The angle alone does not show where the picture ends up, so the right edge of the drawn
  // rectangle is also compared with the pivot, with one unit of tolerance.
  const platform::UiRect drawn = needleRect->DrawRect();
  EXPECT_LT(drawn.x + drawn.width, needleRect->PivotScreenPosition().x + 1.f) << "drawn left of the dial's centre";

  tap->Click();
  float kicked = rest;
  // 42 frames are 0.7 s. Keeping the lowest angle catches the peak of the kick even if the needle
  // is already falling back when the loop ends.
  for (int frame = 0; frame < 42; ++frame) {
    game.Run(1.f / 60.f);
    kicked = std::min(kicked, NeedleDegrees(*needle));
  }
  EXPECT_NEAR(kicked, rest - CoreGameState::kArrowKickDegrees, 0.5f) << "kicked clockwise";
  game.Run(1.6f);
  EXPECT_NEAR(NeedleDegrees(*needle), rest, 0.5f) << "and fallen back";

  // Tapping fast drives it to its end stop, never round past it.
  float lowest = rest;
  // The taps are 6 frames, or 0.1 s, apart. That is far less than a kick needs to fall back, so
  // the kicks add up.
  for (int taps = 0; taps < 30; ++taps) {
    tap->Click();
    for (int frame = 0; frame < 6; ++frame) {
      game.Run(1.f / 60.f);
      lowest = std::min(lowest, NeedleDegrees(*needle));
    }
  }
  // The end stop is stored as the z part of a quaternion, sin(a/2), so the angle is twice its
  // arcsine; a z of -0.5 would mean -60 degrees. This puts it on the same scale as NeedleDegrees.
  const float endStop = 2.f * std::asin(CoreGameState::kArrowEndStopZ) * 180.f / 3.14159265f;
  EXPECT_LT(lowest, endStop + 1.f) << "the kicks add up to the end stop";
  EXPECT_GT(lowest, endStop - CoreGameState::kArrowKickDegrees - 1.f) << "at most one kick beyond it";
  game.Run(4.f);
  EXPECT_NEAR(NeedleDegrees(*needle), rest, 0.5f) << "every kick fell back";
}

}  // namespace
}  // namespace burrow::game
