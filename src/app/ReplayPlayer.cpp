/*
 * Feeds recorded frames to a world one at a time. StartNextFrame takes the next frame, hands its
 * events in order to the input system or the screen, fixes the game clock and returns the frame
 * time for the caller to run with.
 */
#include "app/ReplayPlayer.h"

#include <cassert>
#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"

namespace burrow::app {

float ReplayPlayer::StartNextFrame(engine::World& world) {
  // The index below is not bounds-checked, so callers ask Finished() first.
  assert(!Finished() && "the replay has no frames left");
  const ReplayFrame& frame = replay_->frames[next_++];
  engine::InputSystem& input = engine::InputSystem::Of(world);
  for (const ReplayEvent& e : frame.events) {
    using Kind = ReplayEvent::Kind;
    switch (e.kind) {
      case Kind::Press: input.Press(e.finger, {e.x, e.y}); break;
      case Kind::Move: input.MoveTo(e.finger, {e.x, e.y}); break;
      case Kind::Release: input.Release(e.finger); break;
      case Kind::Cancel: input.Cancel(e.finger); break;
      case Kind::Text: input.TypeText(e.text); break;
      case Kind::Key: input.PressKey(e.key); break;
      case Kind::Command: input.SendCommand(e.command); break;
      case Kind::Hover: input.HoverAt({e.x, e.y}); break;
      case Kind::HoverEnd: input.EndHover(); break;
      case Kind::Screen:
        engine::Screen::SetSize(e.width, e.height);
        engine::Screen::SetDpi(e.dpi);
        break;
    }
  }
  // A header clock of 1767225600000000000 and a frame clock of 16666667 give 1767225600016666667
  // nanoseconds.
  const auto since1970 = std::chrono::nanoseconds(replay_->header.clock + frame.clock);
  engine::Clock::SetFixed(engine::Clock::TimePoint(std::chrono::duration_cast<engine::Clock::TimePoint::duration>(since1970)));
  return frame.dt;
}

}  // namespace burrow::app
