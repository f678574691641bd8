#pragma once
// The audio layer's shared half: the back ends that Sound and Music talk to, and the pause both obey.
#include <cstddef>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace burrow::engine {

// Main thread only. With no back end attached every request plays nothing; headless runs attach none unless
// asked to record a run's sound.
class Audio {
 public:
  // A back end added late is told the switches, the pause and the music of the moment at once. Returns an id
  // for RemoveBackend.
  static int AddBackend(std::shared_ptr<AudioBackend> backend);
  static void RemoveBackend(int id);
  static void RemoveAllBackends();

  // The game paused (Esc, the window in the background): sound holds where it is. Sounds asked for meanwhile
  // are dropped rather than heard late.
  static void SetPaused(bool paused);
  static bool Paused();

  // Back to how a process starts: sound and music on, no music chosen, not paused, no loops. Back ends stay.
  static void Reset();

  // Every back end in the order added, without allocating. A back end may add or remove back ends from its
  // callback; each is kept alive through its own call.
  template <typename Call>
  static void ForEachBackend(Call&& call) {
    for (size_t i = 0; i < BackendCount(); ++i)
      if (std::shared_ptr<AudioBackend> backend = BackendAt(i)) call(*backend);
  }

 private:
  static size_t BackendCount();
  static std::shared_ptr<AudioBackend> BackendAt(size_t index);
};

}  // namespace burrow::engine
