#pragma once
// Registers the behaviour types and value codecs of the engine's tween layer.

namespace burrow::engine {

void RegisterTweenTypes();

}  // namespace burrow::engine
