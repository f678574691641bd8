/*
 * Keeps a table of states by name and a stack whose last entry is ticked each frame. OnEnable
 * prepares the player record and audio switches, fills the table and enters the first state; later
 * changes go through SwitchState, PushState and PopState. These share one order: find the target,
 * exit the old top, enter the new one, and only then alter the stack, so Enter and Exit must not
 * start a transition themselves.
 */
#include "game/flow/GameManager.h"

#include "engine/audio/Music.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/progress/PlayerData.h"

namespace burrow::game {

namespace {
constexpr int kTargetFrameRate = 60;
}

void GameManager::Describe(engine::TypeBuilder<GameManager>& type) {
  type.Field("states", &GameManager::states, "the first is entered at start-up");
}

void GameManager::OnEnable() {
  GetWorld().SetTargetFrameRate(kTargetFrameRate);
  // The record must exist before anything else in the base scene reads it.
  PlayerData::Create();
  engine::SceneSingleton<GameManager>::Set(*this);
  // The player's Sound and Music switches hold from the start, before anything is heard.
  engine::Sound::SetSoundActive(PlayerData::Ensure().IsSoundActive());
  engine::Music::SetMusicActive(PlayerData::Ensure().IsMusicActive());

  // Emptied first, so that another enable does not take the names from the previous one for
  // duplicates.
  _stateDict.clear();
  if (states.empty()) return;
  for (size_t i = 0; i < states.size(); ++i) {
    AState* state = states[i].Get();
    if (!state) {
      engine::Log::Error("GameManager '" + GetGameObject().Name() + "': states[" + std::to_string(i) +
                         "] refers to no state; it is left out");
      continue;
    }
    // Set before the name check, so a state whose name is a repeat also gets its manager, although
    // no lookup will return it.
    state->manager = this;
    const std::string name = state->GetName();
    if (!_stateDict.emplace(name, states[i]).second)
      engine::Log::Error("GameManager '" + GetGameObject().Name() + "': states[" + std::to_string(i) +
                         "] repeats the state name '" + name + "'; the first one keeps it");
  }
  _stateStack.clear();
  // The stack was just cleared, so the first state is entered with a null `from`. If the first
  // reference is empty, nothing is entered and OnUpdate has nothing to tick.
  if (AState* first = states.front().Get()) PushState(first->GetName());
}

void GameManager::OnUpdate() {
  if (AState* top = topState()) top->Tick();
}

void GameManager::OnDestroy() {
  engine::SceneSingleton<GameManager>::Clear(*this);
}

AState* GameManager::topState() const {
  return _stateStack.empty() ? nullptr : _stateStack.back().Get();
}

void GameManager::SwitchState(std::string_view newState) {
  AState* next = FindState(newState);
  if (!next) {
    LogUnknownState(newState);
    return;
  }
  AState* previous = topState();
  if (previous) previous->Exit(next);
  next->Enter(previous);
  // Before start-up there is no top to replace; the state simply becomes the first entry.
  if (!_stateStack.empty()) _stateStack.pop_back();
  _stateStack.emplace_back(next);
}

void GameManager::PushState(std::string_view name) {
  AState* next = FindState(name);
  if (!next) {
    LogUnknownState(name);
    return;
  }
  AState* previous = topState();
  if (previous) previous->Exit(next);
  next->Enter(previous);
  // The state underneath has been exited but keeps its place; PopState enters it again.
  _stateStack.emplace_back(next);
}

void GameManager::PopState() {
  if (_stateStack.size() <= 1) {
    engine::Log::Error("Can't pop states, only one in stack.");
    return;
  }
  AState* top = _stateStack.back().Get();
  // The size check above guarantees two entries, so the unsigned subtraction cannot wrap. With
  // three entries the top is index 2 and this one is index 1.
  AState* below = _stateStack[_stateStack.size() - 2].Get();
  if (top) top->Exit(below);
  if (below) below->Enter(top);
  _stateStack.pop_back();
}

AState* GameManager::FindState(std::string_view stateName) const {
  // The map compares with std::less<>, which lets a string_view be looked up without building a
  // string.
  const auto found = _stateDict.find(stateName);
  return found == _stateDict.end() ? nullptr : found->second.Get();
}

void GameManager::LogUnknownState(std::string_view name) const {
  engine::Log::Error("Can't find the state named " + std::string(name));
}

}  // namespace burrow::game
