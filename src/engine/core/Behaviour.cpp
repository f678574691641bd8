/*
 * Forwards a behaviour's requests to its object and that object's world. The methods use object_
 * unchecked and it starts as null, so none of them may be called from a behaviour's constructor.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace burrow::engine {

Transform& Behaviour::GetTransform() const { return object_->GetTransform(); }

World& Behaviour::GetWorld() const { return object_->GetWorld(); }

void Behaviour::SetEnabled(bool enabled) { object_->GetWorld().SetBehaviourEnabled(*this, enabled); }

// An enabled behaviour under an inactive parent gives false here, though Enabled() is true.
bool Behaviour::IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy(); }

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
  return object_->GetWorld().StartSequence(*this, std::move(sequence));
}

void Behaviour::StopSequence(SequenceHandle handle) { object_->GetWorld().StopSequence(handle); }

void Behaviour::StopAllSequences() { object_->GetWorld().StopSequencesOf(*this); }

}  // namespace burrow::engine
