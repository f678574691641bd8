#include "app/PlayerServices.h"

#include <memory>

#include "engine/services/AnalyticsClient.h"
#include "engine/services/FilePreferencesStore.h"
#include "engine/services/Preferences.h"

namespace burrow::app {

PlayerServices::PlayerServices(const platform::DataPaths& paths) {
  engine::Preferences::Set(std::make_unique<engine::FilePreferencesStore>(paths.data));
  engine::AnalyticsClient::SetInstance(std::make_unique<engine::AnalyticsClient>(paths.state));
}

PlayerServices::~PlayerServices() { engine::AnalyticsClient::Instance().Flush(); }

}  // namespace burrow::app
