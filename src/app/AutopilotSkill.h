#pragma once
// How well the autopilot plays. Every skill sees the same screen and touches it the same way; they differ in
// how soon they act on what they see, how finely they place the head and whether they steer at all:
//   expert  looks five times a second and acts at once, threading the head between mines to the centimetre;
//   casual  acts a few hundred milliseconds after it looks, now and then only after a longer lapse, and only
//           ever aims for the middle of a lane, as a distracted thumb does;
//   idle    taps to start and presses the end screens' controls, and never steers or taps in the run-up.
#include <optional>
#include <string_view>

namespace burrow::app {

struct AutopilotSkill {
  enum class Level { Idle, Casual, Expert };

  Level level = Level::Expert;
  bool steers = true;
  bool tapsInRunUp = true;
  float lookEverySeconds = 0.2f;  // between acting on one look at the track and taking the next
  // From looking to acting, drawn per look.
  float reactMinSeconds = 0.f;
  float reactMaxSeconds = 0.f;
  // Now and then a look is acted on only after a lapse on top of the reaction.
  float lapseChance = 0.f;
  float lapseMinSeconds = 0.f;
  float lapseMaxSeconds = 0.f;
  bool lanesOnly = false;  // aims for lane centres only, never a gap or a prop's exact line
  float dragPixelsPerSecond = 1400.f;
  float runUpTapSeconds = 0.1f;

  static AutopilotSkill Of(Level level);
  // "idle", "casual", "expert"; empty for anything else.
  static std::optional<Level> Parse(std::string_view name);
  static const char* Name(Level level);
};

}  // namespace burrow::app
