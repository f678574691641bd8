/*
 * Drives the static Haptics interface and compares the request lists that recording backends
 * collect with the expected ones, in order. Haptics keeps its backends, its on/off switch and the
 * running continuous haptic between calls, so the fixture adds a new recorder before each test and
 * puts that shared state back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/services/Haptics.h"
#include "engine/services/RecordingHapticsBackend.h"

namespace burrow::engine {
namespace {
using Kind = HapticRequest::Kind;

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override { Haptics::AddBackend(recorder_); }
  void TearDown() override {
    // Order matters: switching off ends a running haptic, and switching on again gives the next
    // test the active state it asserts at its start.
    Haptics::SetHapticsActive(false);  // also ends a continuous haptic left playing
    Haptics::SetHapticsActive(true);
    Haptics::RemoveAllBackends();
  }

  std::shared_ptr<RecordingHapticsBackend> recorder_ = std::make_shared<RecordingHapticsBackend>();
};

TEST_F(HapticsTest, EveryBackendSeesTheExactRequests) {
  auto second = std::make_shared<RecordingHapticsBackend>();
  Haptics::AddBackend(second);
  Haptics::PlayPreset(HapticPreset::Success);
  // None leaves no request behind: the expected list goes straight from Success to the transient.
  Haptics::PlayPreset(HapticPreset::None);
  Haptics::PlayTransient(0.12f, 0.08f);
  Haptics::PlayContinuous(0.3f, 0.03f, 0.18f, HapticPreset::None);
  Haptics::PlayContinuous(0.4f, 0.35f, 0.4f, HapticPreset::RigidImpact);
  // Out-of-range values arrive clamped: 1.5 is recorded as 1 and -0.2 as 0.
  Haptics::PlayTransient(1.5f, -0.2f);

  const std::vector<HapticRequest> expected = {
      {Kind::Preset, HapticPreset::Success},
      {Kind::Transient, HapticPreset::None, 0.12f, 0.08f},
      {Kind::Continuous, HapticPreset::None, 0.3f, 0.03f, 0.18f},
      {Kind::Continuous, HapticPreset::RigidImpact, 0.4f, 0.35f, 0.4f},
      {Kind::Transient, HapticPreset::None, 1.f, 0.f},
  };
  EXPECT_EQ(recorder_->Requests(), expected);
  EXPECT_EQ(second->Requests(), expected);
}

TEST_F(HapticsTest, SwitchedOffPlaysNothingAndStopsWhatPlays) {
  ASSERT_TRUE(Haptics::HapticsActive());
  Haptics::PlayContinuous(0.3f, 0.03f, 0.18f);
  // Drops the start request, so the list checked next can hold the stop alone.
  recorder_->Clear();

  Haptics::SetHapticsActive(false);
  EXPECT_FALSE(Haptics::HapticsActive());
  EXPECT_EQ(recorder_->Requests(), (std::vector<HapticRequest>{{Kind::ContinuousStop}}));
  EXPECT_FALSE(Haptics::ContinuousPlaying());
  recorder_->Clear();
  Haptics::PlayPreset(HapticPreset::Success);
  Haptics::PlayTransient(0.5f, 0.5f);
  Haptics::PlayContinuous(0.5f, 0.5f, 1.f);
  Haptics::Update(2.f);
  EXPECT_TRUE(recorder_->Requests().empty());
  EXPECT_FALSE(Haptics::ContinuousPlaying());

  Haptics::SetHapticsActive(true);
  Haptics::PlayPreset(HapticPreset::Warning);
  EXPECT_EQ(recorder_->Requests(), (std::vector<HapticRequest>{{Kind::Preset, HapticPreset::Warning}}));
}

TEST_F(HapticsTest, ContinuousHapticEndsWhenItsGameTimeHasPassed) {
  Haptics::PlayContinuous(0.15f, 0.25f, 0.05f);
  Haptics::Update(0.03f);
  EXPECT_TRUE(Haptics::ContinuousPlaying());
  // The total is now 0.06 s, past the 0.05 s duration; the further update must not add a second
  // stop.
  Haptics::Update(0.03f);
  Haptics::Update(0.03f);
  EXPECT_FALSE(Haptics::ContinuousPlaying());
  const std::vector<HapticRequest> expected = {{Kind::Continuous, HapticPreset::None, 0.15f, 0.25f, 0.05f},
                                               {Kind::ContinuousStop}};
  EXPECT_EQ(recorder_->Requests(), expected);
}

}  // namespace
}  // namespace burrow::engine
