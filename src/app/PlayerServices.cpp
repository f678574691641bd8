#include "app/PlayerServices.h"

#include <memory>

#include "engine/services/AnalyticsClient.h"
#include "engine/services/FilePreferencesStore.h"
#include "engine/services/Preferences.h"

namespace burrow::app {

PlayerServices::PlayerServices(const platform::DataPaths& paths) {
  auto preferences = std::make_unique<engine::FilePreferencesStore>(paths.data);
  // The disk's wait (a save is flushed to the device) stays off the game's frames.
  preferences->WriteBehind();
  engine::Preferences::Set(std::move(preferences));
  engine::AnalyticsClient::SetInstance(std::make_unique<engine::AnalyticsClient>(paths.state));
}

PlayerServices::~PlayerServices() {
  engine::Preferences::Instance().Flush();
  engine::AnalyticsClient::Instance().Flush();
}

}  // namespace burrow::app
