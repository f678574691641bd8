/*
 * Tests derive from the fixture, make a canvas, hang rectangles or images under its transform and
 * compare rectangles with expected numbers through a tolerant check. The screen size and the type
 * registry are shared by the whole process, while the world is a member, so each test starts with
 * a new one.
 */
#pragma once
// A world with a screen of a chosen size and helpers that build canvases and rectangles in code.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace burrow::engine::uitest {

// A handler target: counts calls of its one named method.
struct UiCallCounter : Behaviour {
  static void Describe(TypeBuilder<UiCallCounter>& type) { type.Method("Count", &UiCallCounter::Count); }
  int calls = 0;
  void Count() { ++calls; }
};

// With both anchors and the pivot at one half by default, a test names only what it varies. The
// last two fields go into the rectangle's anchoredPosition and sizeDelta.
struct RectLayout {
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0.f};
  Vec2 size{100.f};
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    Screen::SetSize(1080, 1920);
    TypeRegistry::Instance().Register<UiCallCounter>("UiCallCounter");
  }
  // The size would outlive the fixture, so the default is put back for tests that set none.
  ~UiFixture() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  Canvas& MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
    GameObject& object = world.CreateObject(name);
    object.AddComponent<RectTransform>();
    auto* canvas = object.AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return *canvas;
  }

  RectTransform& MakeRect(const char* name, Transform& parent, const RectLayout& layout = {}) {
    GameObject& object = world.CreateObject(name, &parent);
    auto* rect = object.AddComponent<RectTransform>();
    rect->anchorMin = layout.anchorMin;
    rect->anchorMax = layout.anchorMax;
    rect->pivot = layout.pivot;
    rect->anchoredPosition = layout.position;
    rect->sizeDelta = layout.size;
    return *rect;
  }

  Image& MakeImage(const char* name, Transform& parent, const RectLayout& layout = {}) {
    return *MakeRect(name, parent, layout).GetGameObject().AddComponent<Image>();
  }

  UiSystem& Ui() { return UiSystem::Of(world); }

  World world;
};

// A difference of 0.005 passes and one of 0.02 fails. The checks are non-fatal, so one wrong value
// still lets the others report.
inline void ExpectRect(const platform::UiRect& rect, float x, float y, float width, float height) {
  constexpr float kEps = 1e-2f;
  EXPECT_NEAR(rect.x, x, kEps);
  EXPECT_NEAR(rect.y, y, kEps);
  EXPECT_NEAR(rect.width, width, kEps);
  EXPECT_NEAR(rect.height, height, kEps);
}

}  // namespace burrow::engine::uitest
