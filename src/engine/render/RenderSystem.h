#pragma once
// Frame step 7 of windowed runs: gathers the main camera, mesh renderers, blob shadows, particles, world texts
// and the user interface of the world into a frame and hands it to the platform's GL renderer.
//
// Drawables join the system's list when they are enabled and leave it when disabled, so a frame walks what is
// drawn rather than every object and component; what was enabled before the system was installed (a scene
// loaded before the window opened) is picked up on the first frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Drawable.h"
#include "platform/GlRenderer.h"
#include "platform/RenderFrame.h"

namespace burrow::engine {

class Mesh;
class MeshRenderer;
class SkinnedMeshRenderer;

class RenderSystem : public WorldSystem {
 public:
  static const SystemKind kKind;
  // Where the user interface comes from; by default the world's UI draw list.
  using UiSource = std::function<const platform::UiDrawList*()>;

  // `renderer` must outlive the system; the window's context must be current when Render runs.
  explicit RenderSystem(platform::GlRenderer& renderer);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The world's render system (windowed runs), or null.
  static RenderSystem* Find(const World& world);

  void Render() override;
  // Windowed runs: Render draws nothing while the picture would come out the same as the one drawn last, so a
  // still screen costs no drawing. DrewLastFrame says whether the window has a new picture to show.
  void SetSkipUnchanged(bool skip) { skipUnchanged_ = skip; }
  // The next Render draws even an unchanged picture (the window was uncovered, a screenshot is due).
  void RequestRedraw() { redrawRequested_ = true; }
  // While held, Render leaves the picture on screen as it is (unless a redraw was requested).
  void SetHoldPicture(bool hold) { holdPicture_ = hold; }
  bool DrewLastFrame() const { return drewLastFrame_; }
  // What Render would draw for the current screen size (also used headless by tests). A system that is not the
  // world's own looks for the world's drawables afresh each time.
  void BuildFrame(const World& world, platform::RenderFrame& frame);
  void SetUiSource(UiSource source) { uiSource_ = std::move(source); }
  // Drawn over the user interface (the frame-time overlay); null for none. Must stay valid while set.
  void SetOverlay(const platform::UiDrawList* overlay) { overlay_ = overlay; }
  const platform::RenderStats& LastStats() const { return renderer_->LastStats(); }
  // Objects skipped last frame because their bounds lay outside the view.
  int CulledLastFrame() const { return culled_; }

  // Drawables call these from OnEnable / OnDisable.
  void Add(Drawable& drawable);
  void Remove(Drawable& drawable);
  size_t DrawableCount() const { return drawables_.size(); }

 private:
  struct View;
  // Lists every enabled drawable on an active object of the world.
  void Adopt(const World& world);
  void Clear();
  void Emit(Drawable& drawable, const View& view, platform::RenderFrame& frame);
  void EmitMesh(const MeshRenderer& renderer, const Mesh* mesh, const View& view, platform::RenderFrame& frame);
  void EmitPosed(const SkinnedMeshRenderer& renderer, const View& view, platform::RenderFrame& frame);

  platform::GlRenderer* renderer_ = nullptr;
  platform::RenderFrame frame_{};
  UiSource uiSource_{};
  const platform::UiDrawList* overlay_ = nullptr;
  std::vector<Drawable*> drawables_;
  bool adopted_ = false;
  int culled_ = 0;
  bool skipUnchanged_ = false;
  bool holdPicture_ = false;
  bool redrawRequested_ = false;
  bool drewLastFrame_ = false;
  bool drewBefore_ = false;
  uint64_t lastDrawn_ = 0;  // fingerprint of the picture on screen
};

}  // namespace burrow::engine
