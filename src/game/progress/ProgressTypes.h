#pragma once
// Registers the behaviour types of progress and economy: the world parameters and the upgrade shop.

namespace burrow::game {

void RegisterProgressTypes();

}  // namespace burrow::game
