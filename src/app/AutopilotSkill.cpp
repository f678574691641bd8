#include "app/AutopilotSkill.h"

namespace burrow::app {

AutopilotSkill AutopilotSkill::Of(Level level) {
  AutopilotSkill skill;
  skill.level = level;
  switch (level) {
    case Level::Expert:
      break;
    case Level::Casual:
      // A person glancing at the phone: a quarter to half a second from seeing a mine to moving the thumb,
      // one look in six or so comes late, and the thumb swipes to a lane rather than to a spot.
      skill.lookEverySeconds = 0.15f;
      skill.reactMinSeconds = 0.25f;
      skill.reactMaxSeconds = 0.45f;
      skill.lapseChance = 0.15f;
      skill.lapseMinSeconds = 0.3f;
      skill.lapseMaxSeconds = 0.8f;
      skill.lanesOnly = true;
      skill.dragPixelsPerSecond = 900.f;
      skill.runUpTapSeconds = 0.2f;
      break;
    case Level::Idle:
      skill.steers = false;
      skill.tapsInRunUp = false;
      break;
  }
  return skill;
}

std::optional<AutopilotSkill::Level> AutopilotSkill::Parse(std::string_view name) {
  for (Level level : {Level::Idle, Level::Casual, Level::Expert})
    if (name == Name(level)) return level;
  return std::nullopt;
}

const char* AutopilotSkill::Name(Level level) {
  switch (level) {
    case Level::Idle: return "idle";
    case Level::Casual: return "casual";
    case Level::Expert: return "expert";
  }
  return "?";
}

}  // namespace burrow::app
