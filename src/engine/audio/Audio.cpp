/*
 * Keeps the list of audio back ends and the state a newcomer must be told about. Changes are
 * stored in the shared state first and then sent through ForEachBackend, so AddBackend can bring a
 * late back end up to date from that state alone. Both live in function-local statics, built on
 * first use.
 */
#include "engine/audio/Audio.h"

#include <cassert>
#include <utility>
#include <vector>

#include "engine/audio/AudioState.h"

namespace burrow::engine {
namespace audio_detail {

SharedState& State() {
  static SharedState state;
  return state;
}

void SendSwitches() {
  const SharedState& state = State();
  Audio::ForEachBackend([&](AudioBackend& backend) { backend.OnSwitches(state.soundActive, state.musicActive); });
}

}  // namespace audio_detail

namespace {

struct Backends {
  int nextId = 1;
  std::vector<std::pair<int, std::shared_ptr<AudioBackend>>> list = {};
};

Backends& AllBackends() {
  static Backends backends;
  return backends;
}

}  // namespace

using audio_detail::State;

int Audio::AddBackend(std::shared_ptr<AudioBackend> backend) {
  assert(backend && "an audio back end is required");
  Backends& backends = AllBackends();
  backends.list.emplace_back(backends.nextId, backend);
  const audio_detail::SharedState& state = State();
  backend->OnSwitches(state.soundActive, state.musicActive);
  backend->OnPaused(state.paused);
  if (!state.music.empty()) {
    backend->OnMusic(state.music, 0.f);
    // The duck goes after the music because a new track may undo it: Mixer::StartMusic slides the
    // duck back to 1.
    if (state.duck != 1.f) backend->OnMusicDuck(state.duck, 0.f);
  }
  return backends.nextId++;
}

void Audio::RemoveBackend(int id) {
  std::erase_if(AllBackends().list, [id](const auto& entry) { return entry.first == id; });
}

void Audio::RemoveAllBackends() { AllBackends().list.clear(); }

void Audio::SetPaused(bool paused) {
  // Callers may repeat the same value on each frame; back ends hear only a change.
  if (State().paused == paused) return;
  State().paused = paused;
  ForEachBackend([paused](AudioBackend& backend) { backend.OnPaused(paused); });
}

bool Audio::Paused() { return State().paused; }

void Audio::Reset() {
  audio_detail::SharedState& state = State();
  const int nextLoop = state.nextLoop;  // loop ids stay unique for the whole process
  state = audio_detail::SharedState{};
  state.nextLoop = nextLoop;
}

size_t Audio::BackendCount() { return AllBackends().list.size(); }

std::shared_ptr<AudioBackend> Audio::BackendAt(size_t index) {
  const auto& list = AllBackends().list;
  // Null past the end, which ForEachBackend skips.
  return index < list.size() ? list[index].second : nullptr;
}

}  // namespace burrow::engine
