#pragma once
// The names of the game's sounds and music tracks; the sound bank (assets/audio, made by tools/soundgen)
// must have one of each.
#include <array>
#include <string_view>

namespace burrow::game {

struct GameSounds {
  static constexpr const char* Swallow = "Swallow";                // a prop swallowed; pitch rises in a quick run
  static constexpr const char* CrowdCharacter = "CrowdCharacter";  // each crowd character pulled in
  static constexpr const char* HouseBreak = "HouseBreak";          // a house breaks into parts
  static constexpr const char* HousePart = "HousePart";            // each part of it pulled in
  static constexpr const char* DrillLoop = "DrillLoop";            // loops while the worm drills a wall
  static constexpr const char* WallBlast = "WallBlast";            // a slab of a drill wall blasted
  static constexpr const char* MineExplosion = "MineExplosion";
  static constexpr const char* BarrierBump = "BarrierBump";        // the worm meets a lane barrier
  static constexpr const char* Death = "Death";
  static constexpr const char* FinishTap = "FinishTap";            // each tap in the finish run-up
  static constexpr const char* BlockSmash = "BlockSmash";          // a finish block; pitch rises along the row
  static constexpr const char* CoinLand = "CoinLand";              // each coin reaching the balance
  static constexpr const char* ChestOpen = "ChestOpen";
  static constexpr const char* Victory = "Victory";                // the finish screen after the chest
  static constexpr const char* KeepGoing = "KeepGoing";            // the finish screen when used up in the row
  static constexpr const char* Upgrade = "Upgrade";                // an upgrade bought
  static constexpr const char* Click = "Click";                    // every button and toggle (the UI's own)

  static constexpr const char* MenuMusic = "MenuLoop";
  static constexpr const char* RunMusic = "RunLoop";

  static constexpr std::array kAll = {Swallow,   CrowdCharacter, HouseBreak, HousePart, DrillLoop, WallBlast,
                                      MineExplosion, BarrierBump, Death,     FinishTap, BlockSmash, CoinLand,
                                      ChestOpen, Victory,        KeepGoing,  Upgrade,   Click,     MenuMusic,
                                      RunMusic};

  // How far the music sinks under the finish and the death screen, and how fast.
  static constexpr float kFinishDuck = 0.35f;
  static constexpr float kDeathDuck = 0.25f;
  static constexpr float kDuckSeconds = 0.6f;
};

}  // namespace burrow::game
