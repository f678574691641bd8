// The window skips drawing a picture whose fingerprint equals the one on screen, so every change a player could
// see must change the fingerprint, and an untouched scene must keep it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "platform/FrameFingerprint.h"

namespace burrow::engine {
namespace {

// Holds a small scene of one camera, one ball and one text label. Print builds a frame from it and
// reduces that frame to a number, so a test can change one thing and compare the numbers before
// and after.
class FrameFingerprintTest : public ::testing::Test {
 protected:
  FrameFingerprintTest() {
    Screen::SetSize(540, 960);
    GameObject& eye = world_.CreateObject("Camera");
    eye.SetTag("MainCamera");
    camera_ = eye.AddComponent<Camera>();
    GameObject& ball = world_.CreateObject("Ball");
    ball.GetTransform().SetPosition({0, 0, 5});
    renderer_ = ball.AddComponent<MeshRenderer>();
    // Cloned because a test marks this mesh as changed, and the primitive itself is cached and
    // shared.
    renderer_->mesh = Mesh::Primitive(PrimitiveKind::Sphere)->Clone();
    renderer_->SetMaterials({std::make_shared<Material>()});
    ui_.items.push_back({.kind = platform::UiDrawItem::Kind::Text, .text = {.rect = {10, 10, 200, 40}, .text = "0"}});
    // The callback returns the address of ui_, so edits to the list show up in the next Print
    // without setting the source again.
    system_.SetUiSource([this] { return &ui_; });
  }
  // The screen size is global and would otherwise carry over into later tests.
  ~FrameFingerprintTest() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  uint64_t Print() {
    system_.BuildFrame(world_, frame_);
    return platform::FrameFingerprint(frame_, Screen::Width(), Screen::Height());
  }

  World world_;
  // Declared before system_, which keeps a reference to it and so has to be destroyed first.
  platform::GlRenderer gl_;  // building a frame needs no GL context
  RenderSystem system_{gl_};
  platform::RenderFrame frame_;
  platform::UiDrawList ui_;
  Camera* camera_ = nullptr;
  MeshRenderer* renderer_ = nullptr;
};

TEST_F(FrameFingerprintTest, AnUntouchedSceneKeepsItsFingerprintFrameAfterFrame) {
  const uint64_t first = Print();
  // Time moves on between the two prints, so passing time alone must not alter the number.
  world_.RunFrame(1.f / 60.f);
  EXPECT_EQ(Print(), first);
}

TEST_F(FrameFingerprintTest, EveryVisibleChangeGivesANewFingerprint) {
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"the ball moves a hair", [&] { renderer_->GetTransform().SetPosition({0.001f, 0, 5}); }},
      {"its vertices are edited", [&] { renderer_->mesh->MarkChanged(); }},
      {"its colour changes", [&] { renderer_->GetMaterial()->SetColor("_BaseColor", {1, 0, 0, 1}); }},
      {"the camera widens its view", [&] { camera_->fieldOfView += 1.f; }},
      {"a label counts up", [&] { ui_.items[0].text.text = "10"; }},
      {"a label's caret moves", [&] { ui_.items[0].text.caretIndex = 1; }},
      {"a panel slides", [&] { ui_.items[0].text.rect.x += 0.5f; }},
      {"the window is resized", [&] { Screen::SetSize(1280, 720); }},
  };
  // The changes pile up, since none is undone; each is compared with the picture just before it,
  // not with the first one.
  for (const Change& change : changes) {
    const uint64_t before = Print();
    change.make();
    EXPECT_NE(Print(), before) << change.what;
  }
}

}  // namespace
}  // namespace burrow::engine
