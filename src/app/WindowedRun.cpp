#include "app/WindowedRun.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/GameIcon.h"
#include "app/IdlePolicy.h"
#include "engine/audio/Audio.h"
#include "app/BenchmarkReport.h"
#include "app/FrameTimeOverlay.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/Ui.h"
#include "game/flow/AState.h"
#include "game/flow/GameManager.h"
#include "platform/GlRenderer.h"
#include "platform/GlyphAtlas.h"
#include "platform/Screenshot.h"
#include "platform/Window.h"

namespace burrow::app {
namespace {

using engine::Log;

constexpr int kDefaultFrameRate = 60;
constexpr int kIconSize = 64;

// A menu or end screen is up, waiting for the player; not while the run goes on or a level loads.
bool OnWaitingScreen() {
  const game::GameManager* machine = game::GameManager::instance();
  const game::AState* top = machine ? machine->topState() : nullptr;
  return top && top->GetName() != "CoreGameState";
}

// Gamepad rumble as a haptics back end: presets and transients become short pulses, continuous haptics a
// long one that is cut when it stops.
class GamepadHaptics : public engine::HapticsBackend {
 public:
  explicit GamepadHaptics(platform::InputFrontEnd& input) : input_(&input) {}
  void OnPreset(engine::HapticPreset preset) override {
    using engine::HapticPreset;
    switch (preset) {
      case HapticPreset::Selection: Pulse(0.1f, 0.3f, 30); break;
      case HapticPreset::LightImpact: Pulse(0.2f, 0.4f, 40); break;
      case HapticPreset::SoftImpact: Pulse(0.3f, 0.2f, 60); break;
      case HapticPreset::MediumImpact: Pulse(0.5f, 0.5f, 60); break;
      case HapticPreset::RigidImpact: Pulse(0.4f, 0.8f, 50); break;
      case HapticPreset::HeavyImpact: Pulse(0.9f, 0.7f, 90); break;
      case HapticPreset::Success: Pulse(0.4f, 0.6f, 120); break;
      case HapticPreset::Warning: Pulse(0.6f, 0.4f, 150); break;
      case HapticPreset::Failure: Pulse(0.9f, 0.3f, 220); break;
      case HapticPreset::None: break;
    }
  }
  void OnTransient(float intensity, float sharpness) override {
    Pulse(intensity * (1.f - sharpness * 0.5f), intensity * sharpness, 40);
  }
  void OnContinuous(float intensity, float sharpness, float duration, engine::HapticPreset) override {
    Pulse(intensity * (1.f - sharpness * 0.5f), intensity * sharpness,
          static_cast<uint32_t>(std::clamp(duration, 0.f, 30.f) * 1000.f));
  }
  void OnContinuousStop() override { input_->Rumble(0.f, 0.f, 0); }

 private:
  void Pulse(float low, float high, uint32_t ms) { input_->Rumble(low, high, ms); }
  platform::InputFrontEnd* input_ = nullptr;
};

engine::UiCommand ToUiCommand(platform::MenuCommand command) {
  switch (command) {
    case platform::MenuCommand::Up: return engine::UiCommand::Up;
    case platform::MenuCommand::Down: return engine::UiCommand::Down;
    case platform::MenuCommand::Left: return engine::UiCommand::Left;
    case platform::MenuCommand::Right: return engine::UiCommand::Right;
    case platform::MenuCommand::Submit: return engine::UiCommand::Submit;
    case platform::MenuCommand::Cancel: return engine::UiCommand::Cancel;
    case platform::MenuCommand::Pause: return engine::UiCommand::Pause;
  }
  return engine::UiCommand::Cancel;
}

engine::UiKey ToUiKey(platform::TextKey key) {
  switch (key) {
    case platform::TextKey::Backspace: return engine::UiKey::Backspace;
    case platform::TextKey::Delete: return engine::UiKey::Delete;
    case platform::TextKey::Left: return engine::UiKey::Left;
    case platform::TextKey::Right: return engine::UiKey::Right;
    case platform::TextKey::Home: return engine::UiKey::Home;
    case platform::TextKey::End: return engine::UiKey::End;
    case platform::TextKey::Enter: return engine::UiKey::Enter;
    case platform::TextKey::Escape: return engine::UiKey::Escape;
  }
  return engine::UiKey::Escape;
}

}  // namespace

int RunWindowed(const Options& options, GameFrame& frame) {
  engine::World& world = frame.World();
  // Declared before the window so it outlives it: the display can break while the window closes too.
  struct ForgetConnectionLoss {
    ~ForgetConnectionLoss() { platform::Window::SetConnectionLostHandler(nullptr); }
  } forgetConnectionLoss;
  platform::Window window;
  platform::WindowOptions windowOptions;
  windowOptions.width = options.windowWidth;
  windowOptions.height = options.windowHeight;
  windowOptions.fullscreen = options.fullscreen;
  // Benchmarks measure the real cost of a frame, so neither vsync nor the frame cap may hide it.
  windowOptions.vsync = !options.benchmark;
  windowOptions.iconSize = kIconSize;
  windowOptions.icon = DrawGameIcon(kIconSize);
  std::string error;
  if (!window.Open(windowOptions, &error)) {
    Log::Error(error);
    return 1;
  }
  platform::GlRenderer renderer;
  if (!renderer.Init(BURROW_FONT_PATH, &error)) {
    Log::Error("Cannot draw: " + error);
    return 1;
  }
  // Killing the game from the display's side ends it inside Xlib; what is not saved yet is saved first.
  platform::Window::SetConnectionLostHandler([&frame] {
    Log::Info("The display connection was closed from outside; saving and stopping");
    frame.FinishRecording();
    engine::Preferences::Instance().Flush();
    engine::AnalyticsClient::Instance().Flush();
  });
  frame.SetScreen(std::max(1, window.DrawableWidth()), std::max(1, window.DrawableHeight()), window.Dpi());
  // Labels shrink to fit with the very font they are drawn in.
  const platform::GlyphAtlas& font = renderer.Font();
  engine::TextMetrics::Set([&font](std::string_view text, float fontSize) {
    return engine::Vec2(font.UiTextWidth(text, fontSize), font.UiTextHeight(text, fontSize));
  });

  auto renderSystem = std::make_unique<engine::RenderSystem>(renderer);
  engine::RenderSystem* render = renderSystem.get();
  render->SetSkipUnchanged(!options.benchmark);
  world.SetSystem(engine::SystemSlot::Render, std::move(renderSystem));
  const int rumbleId = engine::Haptics::AddBackend(std::make_shared<GamepadHaptics>(window.Input()));
  SpeakerOutput speaker(frame.Audio());
  engine::InputSystem& input = engine::InputSystem::Of(world);

  // A screenshot run steps the world by a fixed frame time so its picture does not depend on the machine.
  const bool fixedStep = options.screenshot.has_value();
  // Every frame is timed by phase for F3's overlay; a benchmark also keeps each frame for its report.
  engine::FrameProfile profile(
      !options.benchmark ? 0 : options.frames ? static_cast<size_t>(std::min<uint64_t>(*options.frames, 1u << 20)) : 1u << 16,
      options.benchmark);
  world.SetFrameProfile(&profile);
  FrameTimeOverlay overlay;

  platform::WindowEvents events;
  IdlePolicy idlePolicy;
  bool worldRanLastTime = true;
  uint64_t frames = 0;
  double last = platform::Window::NowSeconds();
  int status = 0;
  while ((!options.frames || frames < *options.frames) && !frame.ReplayFinished() && !world.QuitRequested()) {
    const double frameStart = platform::Window::NowSeconds();
    profile.BeginFrame();
    const int target = world.TargetFrameRate() > 0 ? world.TargetFrameRate() : kDefaultFrameRate;
    const double sincePrevious = frameStart - last;
    // The first frame after standing still must not make up for the time it stood.
    const float dt = fixedStep || !worldRanLastTime ? 1.f / static_cast<float>(target)
                                                    : static_cast<float>(frameStart - last);
    last = frameStart;

    events.Clear();
    window.Poll(std::min(dt, 0.1f), events);
    if (events.quit) {
      if (events.closedFromOutside) Log::Info("The window was closed from outside; saving and stopping");
      break;
    }
    if (events.resized || events.focusGained)
      frame.SetScreen(std::max(1, window.DrawableWidth()), std::max(1, window.DrawableHeight()), window.Dpi());
    if (events.resized || events.exposed) render->RequestRedraw();
    if (events.toggleFrameTimes) overlay.Toggle();
    render->SetOverlay(overlay.Visible() ? &overlay.Build(engine::Screen::Width(), engine::Screen::Height()) : nullptr);
    // Every input enters the world here, to be taken in its next input step. A replay gives the world the
    // recorded input instead; a person's would make it play differently.
    bool pauseForFocus = false;
    if (!frame.Replaying()) {
      for (const platform::PointerEvent& p : events.pointers) {
        const engine::Vec2 at(p.x, p.y);
        switch (p.kind) {
          case platform::PointerEvent::Kind::Press: input.Press(p.finger, at); break;
          case platform::PointerEvent::Kind::Move: input.MoveTo(p.finger, at); break;
          case platform::PointerEvent::Kind::Release: input.Release(p.finger); break;
          case platform::PointerEvent::Kind::Hover: input.HoverAt(at); break;
          case platform::PointerEvent::Kind::Leave: input.EndHover(); break;
        }
      }
      if (!events.text.empty()) input.TypeText(events.text);
      for (platform::TextKey key : events.textKeys) input.PressKey(ToUiKey(key));
      for (platform::MenuCommand command : events.commands) input.SendCommand(ToUiCommand(command));
      // Leaving the window pauses the game as the pad's start button does.
      if (events.focusLost) {
        input.SendCommand(engine::UiCommand::Pause);
        pauseForFocus = true;
      }
    }

    IdlePolicy::Situation situation;
    situation.paused = world.IsPaused();
    situation.background = (!window.HasFocus() || window.Minimized()) && !options.frames;
    situation.waitingScreen = OnWaitingScreen() && !options.benchmark;
    situation.input = events.input;
    const IdlePolicy::Decision idle = idlePolicy.Decide(frameStart, situation);
    render->SetHoldPicture(!idle.mayDraw);
    // Sound holds with the game: paused, or standing still in the background.
    engine::Audio::SetPaused(world.IsPaused() || !idle.runWorld);
    const bool lastFrame = options.frames && frames + 1 >= *options.frames;
    if (lastFrame && options.screenshot) render->RequestRedraw();
    // A paused world still runs frames, for its pause menu alone (game time stands still), so the menu hears
    // the player; between events the loop sleeps.
    // The frame that loses the focus still runs, so the pause panel is up before the game stands still in the
    // background; otherwise the player would look back at a run frozen without a word.
    if (idle.runWorld || world.IsPaused() || pauseForFocus) {
      frame.Run(std::max(dt, 0.f));
    } else {
      render->Render();
    }
    worldRanLastTime = idle.runWorld;
    ++frames;
    window.SetTextInput(engine::Ui::WantsTextInput());
    window.SetNavigation(engine::Ui::WantsNavigation());

    if (lastFrame && options.screenshot) {
      std::vector<uint8_t> pixels;
      const int w = engine::Screen::Width(), h = engine::Screen::Height();
      if (!renderer.ReadPixels(w, h, pixels) || !platform::WritePng(*options.screenshot, w, h, pixels, &error)) {
        Log::Error("Screenshot failed: " + (error.empty() ? std::string("cannot read the frame") : error));
        status = 1;
      } else {
        Log::Info("Wrote " + options.screenshot->string());
      }
    }
    if (render->DrewLastFrame()) {
      engine::PhaseTimer timer(&profile, engine::FramePhase::Swap);
      window.SwapBuffers();
    }
    profile.EndFrame();
    overlay.Record(profile.Current(), sincePrevious);

    // A benchmark measures frames as fast as they go: it neither waits nor sleeps.
    const double spent = platform::Window::NowSeconds() - frameStart;
    if (!options.benchmark && idle.sleepUntilEvent) {
      window.WaitForEvents(IdlePolicy::kWakeSeconds);
    } else if (!options.benchmark) {
      // Vsync may run faster than the game wants (high refresh screens, or none at all under Xvfb).
      platform::Window::SleepSeconds(1.0 / target - spent);
    }
    if (world.QuitRequested()) break;  // the pause menu's Quit: the program saves on the way out
  }
  if (options.screenshot && !options.frames) Log::Warning("--screenshot needs --frames N; no picture was taken");
  world.SetFrameProfile(nullptr);
  render->SetOverlay(nullptr);
  if (options.benchmark) {
    PrintWindowedBenchmark(profile, engine::Screen::Width(), engine::Screen::Height(), render->LastStats().drawCalls,
                           render->LastStats().instances, render->LastStats().triangles);
    std::fputs(speaker.LatencyReport().c_str(), stdout);
    std::fflush(stdout);
  }

  engine::TextMetrics::Set(nullptr);
  engine::Haptics::RemoveBackend(rumbleId);
  world.SetSystem(engine::SystemSlot::Render, nullptr);  // the renderer goes with the window
  return status;
}

}  // namespace burrow::app
