/*
 * Calls the registration function of each game module, shared types first, then tells the asset
 * validator which behaviours a build list's scenes need. Each need pairs a type name with the
 * reason for it, so a renamed behaviour must be renamed in these lists too.
 */
#include "game/GameTypes.h"

#include "engine/data/AssetValidator.h"
#include "game/finish/FinishTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/progress/ProgressTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/shared/SharedTypes.h"
#include "game/track/TrackTypes.h"
#include "game/units/UnitsTypes.h"
#include "game/worm/WormTypes.h"

namespace burrow::game {

void RegisterGameTypes() {
  RegisterSharedTypes();
  RegisterProgressTypes();
  RegisterFlowTypes();
  RegisterServicesTypes();
  RegisterWormTypes();
  RegisterUnitsTypes();
  RegisterTrackTypes();
  RegisterFinishTypes();
  // A build list whose scenes lack these could start, but never play.
  engine::AssetValidator::SetBuildListNeeds(
      {{"GameManager", "the state machine that runs every screen of the game"}},
      {{"LevelManager", "it hands the level's track to the worm"}, {"Finish", "the finish zone ends every run"}});
}

}  // namespace burrow::game
