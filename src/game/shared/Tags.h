#pragma once
// The object tags every contact is dispatched by; scene data must spell them the same way.

namespace burrow::game {

struct Tags {
  static constexpr const char* Player = "Player";                                    // the worm's head
  static constexpr const char* PlayerWallsInterraction = "PlayerWallsInterraction";  // the worm's wall-contact trigger
  static constexpr const char* SpawnedEatableObstacleObject = "SpawnedEatableObstacleObject";
  static constexpr const char* DestructibleObstacle = "DestructibleObstacle";  // a house still in one piece
  static constexpr const char* DestructibleObstaclePart = "DestructibleObstaclePart";
  static constexpr const char* CrowdStartMovingTrigger = "CrowdStartMovingTrigger";
  static constexpr const char* RunningChar = "RunningChar";  // a crowd character
  static constexpr const char* Mine = "Mine";
  static constexpr const char* FinishBlock = "FinishBlock";
  static constexpr const char* SelectWallObstacle = "SelectWallObstacle";  // a drill wall
  static constexpr const char* BarrierEnter = "BarrierEnter";
  static constexpr const char* BarrierExit = "BarrierExit";
  static constexpr const char* MineFieldSegment = "MineFieldSegment";
  static constexpr const char* WaterCollider = "WaterCollider";  // carried by merged colliders; nothing looks for it
};

}  // namespace burrow::game
