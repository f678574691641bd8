#pragma once
// The player's data services for a run: the preferences file in the data folder and the analytics log in the
// state folder, installed as the process-wide instances and flushed when the run ends.
#include "platform/DataPaths.h"

namespace burrow::app {

class PlayerServices {
 public:
  explicit PlayerServices(const platform::DataPaths& paths);
  // Waits for the preferences file to hold every change and sends the queued analytics events.
  ~PlayerServices();
  PlayerServices(const PlayerServices&) = delete;
  PlayerServices& operator=(const PlayerServices&) = delete;
};

}  // namespace burrow::app
