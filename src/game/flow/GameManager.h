#pragma once
// The state machine behind every screen and the run: a stack of states found by name, top state ticked per frame.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/AState.h"

namespace burrow::game {

// After start-up the stack never empties: switching replaces the top, pushing adds, popping refuses the
// last entry. The manager refers to its states but does not own them; they live and die with the scene.
class GameManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<GameManager>& type);

  // The current world's manager enabled last; null once that one is destroyed.
  static GameManager* instance() { return engine::SceneSingleton<GameManager>::Get(); }

  // The scene's states; the first is entered at start-up. Names must be distinct.
  std::vector<engine::Ref<AState>> states = {};

  // Null while the stack is empty.
  AState* topState() const;

  // Replaces the top with the named state (the stack keeps its size); switching to the top state exits and
  // re-enters it. An unknown name logs "Can't find the state named <name>" and changes nothing.
  void SwitchState(std::string_view newState);
  // Puts the named state on top of the current one; an unknown name logs as SwitchState does.
  void PushState(std::string_view name);
  // Returns to the state below the top; with one state or none logs "Can't pop states, only one in stack."
  void PopState();
  // Null when no state goes by that name (nothing is logged).
  AState* FindState(std::string_view stateName) const;

  // Start-up: frame-rate target, player record, registration, name table, first state entered.
  void OnEnable() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void LogUnknownState(std::string_view name) const;


  std::vector<engine::Ref<AState>> _stateStack = {};  // the last is the top
  std::map<std::string, engine::Ref<AState>, std::less<>> _stateDict = {};
};

}  // namespace burrow::game
