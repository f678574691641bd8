#include "game/GameTypes.h"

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
}

}  // namespace burrow::game
