#pragma once
// Frame step 7 of windowed runs: gathers the main camera, mesh renderers, blob shadows, particles, world texts
// and the user interface of the world into a frame and hands it to the platform's GL renderer.
#include <cstdint>
#include <functional>

#include "engine/core/World.h"
#include "platform/GlRenderer.h"
#include "platform/RenderFrame.h"

namespace burrow::engine {

class RenderSystem : public WorldSystem {
 public:
  // Where the user interface comes from; by default the world's UI draw list.
  using UiSource = std::function<const platform::UiDrawList*()>;

  // `renderer` must outlive the system; the window's context must be current when Render runs.
  explicit RenderSystem(platform::GlRenderer& renderer);

  void Render() override;
  // Windowed runs: Render draws nothing while the picture would come out the same as the one drawn last, so a
  // still screen costs no drawing. DrewLastFrame says whether the window has a new picture to show.
  void SetSkipUnchanged(bool skip) { skipUnchanged_ = skip; }
  // The next Render draws even an unchanged picture (the window was uncovered, a screenshot is due).
  void RequestRedraw() { redrawRequested_ = true; }
  // While held, Render leaves the picture on screen as it is (unless a redraw was requested).
  void SetHoldPicture(bool hold) { holdPicture_ = hold; }
  bool DrewLastFrame() const { return drewLastFrame_; }
  // What Render would draw for the current screen size (also used headless by tests).
  void BuildFrame(const World& world, platform::RenderFrame& frame);
  void SetUiSource(UiSource source) { uiSource_ = std::move(source); }
  // Drawn over the user interface (the frame-time overlay); null for none. Must stay valid while set.
  void SetOverlay(const platform::UiDrawList* overlay) { overlay_ = overlay; }
  const platform::RenderStats& LastStats() const { return renderer_->LastStats(); }
  // Objects skipped last frame because their bounds lay outside the view.
  int CulledLastFrame() const { return culled_; }

 private:
  platform::GlRenderer* renderer_ = nullptr;
  platform::RenderFrame frame_{};
  UiSource uiSource_{};
  const platform::UiDrawList* overlay_ = nullptr;
  int culled_ = 0;
  bool skipUnchanged_ = false;
  bool holdPicture_ = false;
  bool redrawRequested_ = false;
  bool drewLastFrame_ = false;
  bool drewBefore_ = false;
  uint64_t lastDrawn_ = 0;  // fingerprint of the picture on screen
};

}  // namespace burrow::engine
