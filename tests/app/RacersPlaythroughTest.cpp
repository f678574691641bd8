/*
 * Plays the shipped level once with the autopilot and checks the recorded observations in separate
 * tests. PlayLevelOne notes the racers at the menu, then steps frame by frame until the finish
 * menu, the worm's death or a frame limit, gathering flags and extremes in a Playthrough, and last
 * reads how each racer ended. The fixture holds that one result for the whole suite, and the tests
 * only read it, so their order does not matter. A new check needs its value sampled during the
 * playthrough, because the game is gone once PlayLevelOne returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldText.h"
#include "fixtures/ShippedGame.h"
#include "game/finish/TreasureChest.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/TrackManager.h"
#include "game/units/StickmanAnimationsController.h"
#include "game/units/StickmanTextController.h"
#include "game/units/UnitController.h"
#include "game/units/UnitsSpawner.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SplineFollowCamera.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::app {
namespace {

using engine::GameObject;

// What a player of Level 1 sees of the racers, the speedometer and the confetti, written down once while the
// autopilot plays the shipped level from the menu to the finish screen.
struct Playthrough {
  int racers = 0;
  std::vector<std::string> namesAtMenu, placesAtMenu;
  // Flags that start true are and-ed with each sample, so one bad sample turns them false for
  // good. Without samples they stay true, so a count such as placeSamples must show that sampling
  // took place.
  bool flagsAtMenu = true;
  bool stoodWhileMenuWasUp = true;
  // Stays at -1 unless all racers have got away in some frame, which the check for at least 0
  // catches.
  double secondsFromRunStartToRacersOff = -1.0;
  bool racersAlwaysAheadOfTheHead = true;
  bool placesAlwaysTheTopThree = true;
  int placeSamples = 0;
  float needleRest = 0.f, needleLowestInRunUp = 0.f;
  float speedEnteringRunUp = 0.f, fastestInRunUp = 0.f;
  bool confettiUnderTheRig = false;
  int confettiParticles = 0;
  // The huge start value gives way to the first particle. With no particles it would pass the
  // height check, so confettiParticles is checked as well.
  float confettiLowestY = 1e9f, confettiFarthestFromChest = 0.f;
  struct End {
    bool finished = false;
    float speed = -1.f;
    std::string state;
    float forwardZ = 0.f;
    float beyondChest = 0.f;
  };
  std::vector<End> ends;
  std::string endState;
};

// Takes the turn about z from the quaternion, whose z and w are the sine and cosine of half the
// angle. With z = w = 0.7071, atan2 gives 45 degrees, doubled to 90.
float NeedleDegrees(const engine::Transform& needle) {
  const engine::Quat q = glm::normalize(needle.Rotation());
  return 2.f * std::atan2(q.z, q.w) * 180.f / 3.14159265f;
}

// The early returns all come before racers is set, so a level that fails to load yields racers = 0
// and the first test fails on that count.
Playthrough PlayLevelOne() {
  Playthrough seen;
  fixtures::ShippedGame game(1, true);
  if (!game.Loaded()) return seen;
  auto* menu = game.World().FindObjectOfType<game::MainMenuState>();
  auto* core = game.World().FindObjectOfType<game::CoreGameState>(true);
  game::TrackManager* track = game::TrackManager::instance();
  // The wait stands last so that short-circuiting has ruled out a null menu before the lambda uses
  // it.
  if (!menu || !core || !track || !game.RunUntil([&] { return menu->IsLevelLoaded(); }, 5.f)) return seen;
  auto* spawner = game.World().FindObjectOfType<game::UnitsSpawner>();
  game::PlayerCharacterController* worm = track->PlayerCharacterController.Get();
  if (!spawner || !worm) return seen;
  std::vector<game::UnitController*> racers;
  for (const auto& ref : spawner->SpawnedUnitControllers) racers.push_back(ref.Get());
  seen.racers = static_cast<int>(racers.size());
  game.Run(0.3f);  // a ranking has run
  std::vector<float> startZ;
  for (game::UnitController* racer : racers) {
    game::StickmanTextController* labels = racer->GetStickmanTextController();
    seen.namesAtMenu.push_back(labels->nameText->Text());
    seen.placesAtMenu.push_back(labels->placeText->Text());
    seen.flagsAtMenu = seen.flagsAtMenu && labels->flag->GetMesh() != nullptr;
    startZ.push_back(racer->GetTransform().Position().z);
  }
  engine::Transform* needle = core->arrow.GetTransform();
  // The minimum starts at the rest angle, so a needle that never dips leaves both equal and fails
  // the 25 degree check.
  seen.needleRest = seen.needleLowestInRunUp = needle ? NeedleDegrees(*needle) : 0.f;

  double runStart = -1.0, lastPlaces = -1.0, confettiSince = -1.0;
  bool inRunUp = false;
  const engine::Transform& rig = track->mainCamera.Get()->GetTransform();
  // Gives up after 7200 frames. A dead worm also ends the loop, and endState then holds whatever
  // screen was on top instead of the finish menu.
  for (int frame = 0; frame < 60 * 120 && game.Top() != "FinishMenuState" && !worm->IsDead(); ++frame) {
    game.Run(fixtures::ShippedGame::kFrameSeconds);
    const double now = game.World().Time();
    if (game.Top() == "MainMenuState") {
      for (size_t i = 0; i < racers.size(); ++i)
        seen.stoodWhileMenuWasUp = seen.stoodWhileMenuWasUp && racers[i]->GetTransform().Position().z == startZ[i];
      continue;
    }
    // The first frame without the main menu on top is the zero point for the times measured below.
    if (runStart < 0.0) runStart = now;
    const float head = worm->GetSplinePointPosition(0).z;
    bool allAway = true;
    // A set folds duplicates together, so two racers both labelled "1st" leave fewer than three
    // entries and fail the comparison.
    std::set<std::string> places;
    for (size_t i = 0; i < racers.size(); ++i) {
      const float z = racers[i]->GetTransform().Position().z;
      // Each racer must be more than 0.05 past its own start in the same frame, so the slowest one
      // decides the time.
      allAway = allAway && z > startZ[i] + 0.05f;
      seen.racersAlwaysAheadOfTheHead = seen.racersAlwaysAheadOfTheHead && z > head;
      places.insert(racers[i]->GetStickmanTextController()->placeText->Text());
    }
    if (allAway && seen.secondsFromRunStartToRacersOff < 0.0) seen.secondsFromRunStartToRacersOff = now - runStart;
    // Labels are compared at most twice a second, and not during the first half second of the run.
    // lastPlaces starts at -1, so it never delays the first sample.
    if (now - lastPlaces >= 0.5 && now - runStart > 0.5) {
      lastPlaces = now;
      ++seen.placeSamples;
      seen.placesAlwaysTheTopThree = seen.placesAlwaysTheTopThree && places == std::set<std::string>{"1st", "2nd", "3rd"};
    }
    const float speed = worm->GetSplineMovementController()->GetFollowSpeed();
    if (core->speedometer.Get() && core->speedometer.Get()->ActiveSelf()) {
      // inRunUp is never reset, so this keeps the speed of the first frame with the speedometer
      // showing.
      if (!inRunUp) seen.speedEnteringRunUp = speed;
      inRunUp = true;
      seen.fastestInRunUp = std::max(seen.fastestInRunUp, speed);
      seen.needleLowestInRunUp = std::min(seen.needleLowestInRunUp, NeedleDegrees(*needle));
    }
    if (confettiSince < 0.0 && rig.Find("Confetti")) {
      confettiSince = now;
      seen.confettiUnderTheRig = true;
    }
    // Particles are read 0.6 seconds after the confetti is first seen. If none are found, the
    // count stays 0 and the next frame tries again; the first frame with particles is the only one
    // measured.
    if (confettiSince >= 0.0 && seen.confettiParticles == 0 && now - confettiSince >= 0.6) {
      engine::Transform* confetti = rig.Find("Confetti");
      const auto* chest = game.World().FindObjectOfType<game::TreasureChest>();
      std::vector<engine::ParticleSystem*> systems;
      if (confetti) confetti->GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(systems);
      for (const engine::ParticleSystem* system : systems)
        for (const engine::Particle& p : system->Particles()) {
          ++seen.confettiParticles;
          seen.confettiLowestY = std::min(seen.confettiLowestY, p.position.y);
          if (chest) {
            const engine::Vec3 d = p.position - chest->GetTransform().Position();
            // Distance along the ground only; height is covered by confettiLowestY.
            seen.confettiFarthestFromChest = std::max(seen.confettiFarthestFromChest, std::hypot(d.x, d.z));
          }
        }
    }
  }
  seen.endState = game.Top();
  const auto* chest = game.World().FindObjectOfType<game::TreasureChest>();
  for (game::UnitController* racer : racers) {
    Playthrough::End end;
    end.finished = racer->HasFinished();
    end.speed = racer->GetSplineMovementController()->GetFollowSpeed();
    end.state = racer->GetAnimationsController()->animator.Get()->CurrentStateName();
    end.forwardZ = racer->GetTransform().Forward().z;
    // Positive means farther along z than the chest. Without a chest it stays 0 and fails the
    // check for more than 1.
    if (chest) end.beyondChest = racer->GetTransform().Position().z - chest->GetTransform().Position().z;
    seen.ends.push_back(end);
  }
  return seen;
}

// GoogleTest calls SetUpTestSuite once before the first test of the suite, so the long playthrough
// is paid for once and shared.
class RacersPlaythroughTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { seen_ = new Playthrough(PlayLevelOne()); }
  static void TearDownTestSuite() {
    delete seen_;
    seen_ = nullptr;
  }
  static const Playthrough& Seen() { return *seen_; }

 private:
  static inline Playthrough* seen_ = nullptr;
};

TEST_F(RacersPlaythroughTest, NamedRacersWithFlagsAndPlacesWaitAheadOfTheWormUntilTheRunStarts) {
  ASSERT_EQ(Seen().racers, 3) << "Level 1's recipe asks for three";
  for (size_t i = 0; i < Seen().namesAtMenu.size(); ++i) EXPECT_FALSE(Seen().namesAtMenu[i].empty()) << i;
  EXPECT_TRUE(Seen().flagsAtMenu);
  const std::set<std::string> places(Seen().placesAtMenu.begin(), Seen().placesAtMenu.end());
  EXPECT_EQ(places, (std::set<std::string>{"1st", "2nd", "3rd"})) << "all three ahead of the worm";
  EXPECT_TRUE(Seen().stoodWhileMenuWasUp);
  EXPECT_GE(Seen().secondsFromRunStartToRacersOff, 0.0) << "they never set off";
  EXPECT_LT(Seen().secondsFromRunStartToRacersOff, 1.0) << "they set off with the worm";
}

TEST_F(RacersPlaythroughTest, TheRacersStayAheadOfTheWormAllTheWayAndNeverStopTheRun) {
  EXPECT_TRUE(Seen().racersAlwaysAheadOfTheHead);
  // More than 50 samples at least half a second apart cover 25 seconds of running or more, so the
  // place check cannot pass on a handful of frames.
  EXPECT_GT(Seen().placeSamples, 50);
  EXPECT_TRUE(Seen().placesAlwaysTheTopThree) << "the worm runs fourth behind them";
  EXPECT_EQ(Seen().endState, "FinishMenuState") << "the autopilot still finishes the level";
}

TEST_F(RacersPlaythroughTest, InTheRunUpTheTapsKickTheNeedleAndSpeedTheWormUp) {
  EXPECT_LT(Seen().needleLowestInRunUp, Seen().needleRest - 25.f);
  EXPECT_GT(Seen().fastestInRunUp, Seen().speedEnteringRunUp * 1.2f);
}

TEST_F(RacersPlaythroughTest, TheConfettiBurstsAboveTheSandBesideTheChest) {
  EXPECT_TRUE(Seen().confettiUnderTheRig) << "under the tracker's follow camera rig";
  EXPECT_GT(Seen().confettiParticles, 50);
  EXPECT_GT(Seen().confettiLowestY, 0.f) << "none of it under the sand";
  EXPECT_LT(Seen().confettiFarthestFromChest, 15.f);
}

TEST_F(RacersPlaythroughTest, TheRacersWaitBehindTheChestTurnedRoundCheering) {
  // Without this count an empty list would skip the loop and pass.
  ASSERT_EQ(Seen().ends.size(), 3u);
  for (const Playthrough::End& end : Seen().ends) {
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.speed, 0.f);
    EXPECT_EQ(end.state, "CheeringIdle");
    EXPECT_LT(end.forwardZ, -0.9f) << "facing the worm";
    EXPECT_GT(end.beyondChest, 1.f);
  }
}

}  // namespace
}  // namespace burrow::app
