/*
 * Records the requests that VibrationManager passes to engine::Haptics and compares them with
 * expected lists. A call goes from the manager through the static Haptics switch to the
 * RecordingHapticsBackend, which the tests then read. Haptics and Preferences are shared by the
 * whole process, so the fixture resets them around every test. Other tests cover the on/off
 * switch, its stored value at start-up, and which manager instance() returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/Haptics.h"
#include "engine/services/MemoryPreferencesStore.h"
#include "engine/services/Preferences.h"
#include "engine/services/RecordingHapticsBackend.h"
#include "game/progress/PlayerData.h"
#include "game/services/VibrationManager.h"

namespace burrow::game {
namespace {

using engine::HapticPreset;
using engine::HapticRequest;
using Moment = VibrationManager::Vibration;
using Requests = std::vector<HapticRequest>;

HapticRequest Preset(HapticPreset preset) {
  return {HapticRequest::Kind::Preset, preset};
}
HapticRequest Transient(float intensity, float sharpness) {
  return {HapticRequest::Kind::Transient, HapticPreset::None, intensity, sharpness};
}
HapticRequest Continuous(float intensity, float sharpness, float duration) {
  return {HapticRequest::Kind::Continuous, HapticPreset::None, intensity, sharpness, duration};
}

class VibrationManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The order counts: the manager applies the stored switch when it is created, so a fresh store
    // must be in place first, and ResetHaptics would drop the backend if it ran after AddBackend.
    engine::Preferences::Set(std::make_unique<engine::MemoryPreferencesStore>());
    ResetHaptics();
    engine::Haptics::AddBackend(backend);
    manager = world.CreateObject("VibrationManager").AddComponent<VibrationManager>();
  }
  void TearDown() override {
    // Both statics outlive the test, so Haptics would otherwise keep this test's backend into the
    // next one.
    ResetHaptics();
    engine::Preferences::Set(nullptr);
  }
  // Stops whatever an earlier test left playing before anything listens.
  static void ResetHaptics() {
    engine::Haptics::RemoveAllBackends();
    // Off then on also leaves the switch on, whatever a previous test set.
    engine::Haptics::SetHapticsActive(false);
    engine::Haptics::SetHapticsActive(true);
  }

  engine::World world;
  std::shared_ptr<engine::RecordingHapticsBackend> backend = std::make_shared<engine::RecordingHapticsBackend>();
  VibrationManager* manager = nullptr;
};

// An empty list is an expectation too: that method must play nothing for the moment.
struct MomentCase {
  Moment moment;
  Requests preset;    // PlayVibration
  Requests previous;  // PlayVibrationPreviousMethod
};

class HapticMoments : public VibrationManagerTest, public testing::WithParamInterface<MomentCase> {};

TEST_P(HapticMoments, PlayTheirPreset) {
  manager->PlayVibration(GetParam().moment);
  EXPECT_EQ(backend->Requests(), GetParam().preset);
}

TEST_P(HapticMoments, PlayTheirOlderTuning) {
  manager->PlayVibrationPreviousMethod(GetParam().moment);
  EXPECT_EQ(backend->Requests(), GetParam().previous);
}

// Finish is the one moment with a request from both methods; in the other twelve rows one side is
// empty. Each row runs through both tests above.
INSTANTIATE_TEST_SUITE_P(
    EveryMoment, HapticMoments,
    testing::Values(MomentCase{Moment::Finish, {Preset(HapticPreset::Success)}, {Continuous(0.4f, 0.35f, 0.4f)}},
                    MomentCase{Moment::Swallow, {Preset(HapticPreset::Selection)}, {}},
                    MomentCase{Moment::BombInteraction, {Preset(HapticPreset::Warning)}, {}},
                    MomentCase{Moment::WallInteraction, {Preset(HapticPreset::RigidImpact)}, {}},
                    MomentCase{Moment::FinishBlocks, {Preset(HapticPreset::LightImpact)}, {}},
                    MomentCase{Moment::Stun, {}, {Continuous(0.3f, 0.03f, 0.18f)}},
                    MomentCase{Moment::UnitKick, {}, {Continuous(0.15f, 0.25f, 0.05f)}},
                    MomentCase{Moment::KickedByUnit, {}, {Continuous(0.25f, 0.22f, 0.09f)}},
                    MomentCase{Moment::ItemPurchase, {}, {Transient(0.12f, 0.08f)}},
                    MomentCase{Moment::Freeze, {}, {Continuous(0.3f, 0.03f, 0.18f)}},
                    MomentCase{Moment::SpeedUp, {}, {Continuous(0.07f, 0.03f, 0.18f)}},
                    MomentCase{Moment::Grow, {}, {Continuous(0.07f, 0.03f, 0.18f)}},
                    MomentCase{Moment::RegularItemPickUp, {}, {Transient(0.07f, 0.07f)}}));

TEST_F(VibrationManagerTest, RawHapticsPassThroughAndConditionsPlayNothing) {
  manager->PlayPreset(HapticPreset::Warning);
  manager->PlayTransient(0.5f, 0.6f);
  manager->PlayContinious(0.2f, 0.3f, 1.f);
  // Four calls but three expected requests: the condition animation adds none.
  manager->PlayConditionAnimation(Enums::ConditionEffect::Stun);
  EXPECT_EQ(backend->Requests(),
            (Requests{Preset(HapticPreset::Warning), Transient(0.5f, 0.6f), Continuous(0.2f, 0.3f, 1.f)}));
}

TEST_F(VibrationManagerTest, WithTheSwitchOffNothingPlays) {
  engine::Haptics::SetHapticsActive(false);
  // These calls would give a preset, a continuous and a transient request, then a direct preset,
  // so each kind is shown to stop at the switch.
  manager->PlayVibration(Moment::Finish);
  manager->PlayVibrationPreviousMethod(Moment::Finish);
  manager->PlayVibrationPreviousMethod(Moment::ItemPurchase);
  manager->PlayPreset(HapticPreset::RigidImpact);
  EXPECT_TRUE(backend->Requests().empty());
}

TEST_F(VibrationManagerTest, TheStoredSwitchHoldsFromStartUp) {
  // A fresh world with a new manager acts out a restart. False comes first, so the true pass also
  // has to bring haptics back on.
  for (const bool stored : {false, true}) {
    PlayerData::Instance()->SetIsVibrationActive(stored);
    engine::World next;
    VibrationManager* restarted = next.CreateObject("VibrationManager").AddComponent<VibrationManager>();
    backend->Clear();
    restarted->PlayVibration(Moment::Swallow);
    EXPECT_EQ(backend->Requests().empty(), !stored) << "stored switch " << stored;
  }
}

TEST_F(VibrationManagerTest, TheManagerEnabledLastIsTheInstanceWhileItLives) {
  EXPECT_EQ(VibrationManager::instance(), manager);
  auto* later = world.CreateObject("Later").AddComponent<VibrationManager>();
  EXPECT_EQ(VibrationManager::instance(), later);
  // The off and on pair makes manager the last one enabled, so it takes over from later.
  manager->SetEnabled(false);
  manager->SetEnabled(true);
  EXPECT_EQ(VibrationManager::instance(), manager) << "enabling again registers again";
  // The object named Later is still alive and enabled, yet instance() becomes null: there is no
  // falling back to another manager.
  world.DestroyImmediate(manager->GetGameObject());
  EXPECT_EQ(VibrationManager::instance(), nullptr);
}

}  // namespace
}  // namespace burrow::game
