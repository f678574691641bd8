// Frame time of 2,000 objects sharing a few meshes and materials, drawn at 540 x 960 through the real window
// and renderer. Run it under Xvfb for software GL: xvfb-run -a -s "-screen 0 540x960x24" RenderBench
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/BenchmarkReport.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "platform/GlRenderer.h"
#include "platform/Window.h"

using namespace burrow;

namespace {
// Turns its object slowly so every frame has moving transforms to upload.
struct Spinner : engine::Behaviour {
  // At 1/60 s a frame this is a turn of 0.5 about y each frame.
  float speed = 30.f;
  void OnUpdate() override { GetTransform().Rotate({0.f, speed * GetWorld().DeltaTime(), 0.f}); }
};
}  // namespace

int main(int argc, char** argv) {
  // An argument that is not a number reads as 0 and is raised to 10.
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  platform::Window window;
  platform::WindowOptions options;
  // With vsync on, the swap would wait for the display and hide what the frame really costs.
  options.vsync = false;
  std::string error;
  if (!window.Open(options, &error)) {
    std::fprintf(stderr, "RenderBench: %s\n", error.c_str());
    return 1;
  }
  // Declared after the window and before the world, so on return it is destroyed after the world
  // but while the window still exists. Init needs the window opened first.
  platform::GlRenderer renderer;
  if (!renderer.Init(BURROW_FONT_PATH, &error)) {
    std::fprintf(stderr, "RenderBench: %s\n", error.c_str());
    return 1;
  }
  engine::Screen::SetSize(window.DrawableWidth(), window.DrawableHeight());

  engine::World world;
  world.CreateScene("Bench");
  auto system = std::make_unique<engine::RenderSystem>(renderer);
  // The world takes ownership below; this plain pointer stays behind to read the draw statistics
  // after the loop.
  engine::RenderSystem* render = system.get();
  render->SetUiSource(nullptr);
  world.SetSystem(engine::SystemSlot::Render, std::move(system));

  engine::GameObject& cameraObject = world.CreateObject("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0, 7, -10});
  cameraObject.GetTransform().SetEulerAngles({18, 0, 0});
  // The camera stands at z = -10 and the last of 2,000 props at z = 99, so the far plane cuts none
  // of them off.
  cameraObject.AddComponent<engine::Camera>()->farClip = 120.f;

  const engine::PrimitiveKind kinds[] = {engine::PrimitiveKind::Box, engine::PrimitiveKind::Sphere,
                                         engine::PrimitiveKind::Cylinder, engine::PrimitiveKind::Cone};
  std::vector<engine::MaterialPtr> materials;
  const engine::Color colours[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 0.9f, 1}, {0.95f, 0.8f, 0.2f, 1},
                                   {0.3f, 0.75f, 0.3f, 1}, {0.6f, 0.35f, 0.85f, 1}, {0.95f, 0.55f, 0.15f, 1}};
  for (const engine::Color& c : colours) {
    materials.push_back(std::make_shared<engine::Material>());
    materials.back()->SetColor("_BaseColor", c);
  }
  engine::GameObject& floor = world.CreateObject("Floor");
  floor.GetTransform().SetLocalScale({4, 1, 14});
  floor.GetTransform().SetPosition({0, 0, 60});
  floor.AddComponent<engine::MeshRenderer>()->mesh = engine::Mesh::Primitive(engine::PrimitiveKind::Plane);

  const int kObjects = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2000;
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject& object = world.CreateObject("Prop");
    const int column = i % 20, row = i / 20;
    // Twenty props to a row, one metre apart: prop 1999 is column 19, row 99, at x = 9.5, z = 99.
    object.GetTransform().SetPosition({-9.5f + static_cast<float>(column), 0.5f, static_cast<float>(row)});
    object.GetTransform().SetLocalScale(engine::Vec3(0.6f));
    auto* renderer3d = object.AddComponent<engine::MeshRenderer>();
    renderer3d->mesh = engine::Mesh::Primitive(kinds[i % 4]);
    // Meshes repeat every 4 props and materials every 6, so the pairs repeat every 12: the whole
    // field uses only 12 different mesh and material combinations.
    renderer3d->SetSharedMaterials({materials[static_cast<size_t>(i) % materials.size()]});
    // The same remainder picks the mesh, so it is the boxes that spin, 500 of 2,000; the other
    // shapes stay still.
    if (i % 4 == 0) object.AddComponent<Spinner>();
  }

  // Warm-up frames go into a profile that is never printed; the default 300 frames leave 290
  // measured.
  engine::FrameProfile warmUp(0, false), profile(static_cast<size_t>(frames));
  platform::WindowEvents events;
  for (int f = 0; f < frames; ++f) {
    engine::FrameProfile& timing = f >= 10 ? profile : warmUp;  // the first frames upload the meshes
    // Set again every frame because the target changes at frame 10, and the world's phases must
    // land in the same profile that BeginFrame opened.
    world.SetFrameProfile(&timing);
    timing.BeginFrame();
    events.Clear();
    window.Poll(1.f / 60.f, events);
    // The simulated step is fixed however long the frame took, so each run plays the same motion.
    world.RunFrame(1.f / 60.f);
    {
      // The block ends the swap timer before EndFrame closes the frame.
      engine::PhaseTimer swap(&timing, engine::FramePhase::Swap);
      window.SwapBuffers();
    }
    timing.EndFrame();
  }
  // Both profiles are declared after the world and so destroyed before it; the world must not keep
  // a pointer to them.
  world.SetFrameProfile(nullptr);
  const engine::FrameProfile::Summary total = profile.Total();
  std::printf("RenderBench: %d objects, %zu frames at %dx%d\n", kObjects, profile.FrameCount(), engine::Screen::Width(),
              engine::Screen::Height());
  std::printf("frame time (ms): median %.3f  p99 %.3f  worst %.3f\n", total.p50, total.p99, total.max);
  // These counts describe the last frame alone, unlike the times above, which cover all measured
  // frames.
  std::printf("draw calls: %d, mesh instances drawn: %d (%d triangles), culled: %d\n", render->LastStats().drawCalls,
              render->LastStats().instances, render->LastStats().triangles, render->CulledLastFrame());
  app::PrintFrameBreakdown(profile);
  // Takes the render system out while the renderer it refers to is still alive. The plain pointer
  // must not be used after this, so the statistics are printed first.
  world.SetSystem(engine::SystemSlot::Render, nullptr);
  return 0;
}
