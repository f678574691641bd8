/*
 * Pins down what the Analytics calls hand to engine::AnalyticsClient: event names, parameter
 * order, value kinds, the debug lines in the log, and whether an event is sent at once or stays
 * queued. Level starts and level ends show up in SentEvents(), while deaths, settings, upgrades
 * and plain events wait in Queued(). Part of a level event comes from the call's arguments and
 * part from the PlayerData record, so tests set the record first where those values matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "fixtures/GameServices.h"
#include "game/progress/PlayerData.h"
#include "game/services/Analytics.h"
#include "game/services/AnalyticsEvent.h"

namespace burrow::game {
namespace {

using engine::AnalyticsParams;
using engine::LogLevel;

class AnalyticsTest : public testing::Test {
 protected:
  // Fixture members are built before SetUp runs, so services and the log capture are already in
  // place when the player record is requested.
  void SetUp() override { record = &PlayerData::Ensure(); }
  engine::AnalyticsClient& Client() { return engine::AnalyticsClient::Instance(); }

  fixtures::GameServices services;
  PlayerData* record = nullptr;
  engine::LogCapture log;
};

TEST_F(AnalyticsTest, FirstRunStartSendsTheLevelParametersAtOnce) {
  record->IncrementLevelsCount();
  Analytics::LevelStarted(record->CurrentLevel());

  EXPECT_EQ(Client().QueuedCount(), 0u) << "a level start is sent, not left queued";
  ASSERT_EQ(Client().SentEvents().size(), 1u);
  EXPECT_EQ(Client().SentEvents()[0].name, "level_start");
  const AnalyticsParams expected = {{"level_number", 1},       {"level_name", "Level1"}, {"level_count", 1},
                                    {"level_diff", "Regular"}, {"level_loop", 1},        {"level_random", false},
                                    {"level_type", "Normal"},  {"game_mode", "Classic"}};
  EXPECT_EQ(Client().SentEvents()[0].params, expected);  // keys, order and value kinds
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "level_start: {level_number=1,level_name=Level1,level_count=1,level_diff=Regular,"
                           "level_loop=1,level_random=False,level_type=Normal,game_mode=Classic}"));
}

TEST_F(AnalyticsTest, ALostLevelEndsWithLooseAndNoPoints) {
  // The count is 4 while the level passed is 3, so a mix-up between level_count and level_number
  // would show.
  record->SetLevelsCount(4);
  // Loose takes level, progress, time: 40 becomes progress and 75 becomes time. LevelCompleted
  // takes time before progress, so the two calls cannot be swapped argument for argument.
  Analytics::Loose(3, 40, 75);

  ASSERT_EQ(Client().SentEvents().size(), 1u);
  const auto& sent = Client().SentEvents()[0];
  EXPECT_EQ(sent.name, "level_finish");
  // Eight level keys, the same as at a start, plus five result keys make 13; the tail below holds
  // just those five.
  ASSERT_EQ(sent.params.size(), 13u);
  const AnalyticsParams tail(sent.params.end() - 5, sent.params.end());
  const AnalyticsParams expectedTail = {
      {"result", "Loose"}, {"time", 75}, {"progress", 40}, {"continue", "0"}, {"points", 0}};
  EXPECT_EQ(tail, expectedTail);
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "level_finish: {level_number=3,level_name=Level3,level_count=4,level_diff=Regular,"
                           "level_loop=1,level_random=False,level_type=Normal,game_mode=Classic,result=Loose,"
                           "time=75,progress=40,continue=0,points=0}"));
}

TEST_F(AnalyticsTest, AWonLevelCarriesItsPoints) {
  Analytics::LevelCompleted(2, 61, 100, false, 350);
  const AnalyticsParams expected = {{"level_number", 2},      {"level_name", "Level2"},
                                    {"level_count", 0},       {"level_diff", "Regular"},
                                    {"level_loop", 1},        {"level_random", false},
                                    {"level_type", "Normal"}, {"game_mode", "Classic"},
                                    {"result", "Win"},        {"time", 61},
                                    {"progress", 100},        {"continue", "0"},
                                    {"points", 350}};
  ASSERT_EQ(Client().SentEvents().size(), 1u);
  EXPECT_EQ(Client().SentEvents()[0].params, expected);
}

TEST_F(AnalyticsTest, LevelIsRandomOnlyWhenTheRealLevelIsBehindTheShownOne) {
  record->SetCurrentLevel(4);
  record->SetCurrentDisplayedLevel(4);
  // Index 5 is level_random in the parameter order; the braces wrap that entry in a list of its
  // own so its text can be compared alone.
  EXPECT_EQ(Analytics::DictionaryToDebugString({Analytics::GetLogParams(4, false, 0, false, 0, 0)[5]}),
            "{level_random=False}");
  // Real level 2 is behind shown level 7, so the flag turns true; with 4 and 4 above it stays
  // false.
  record->SetCurrentLevel(2);
  record->SetCurrentDisplayedLevel(7);
  EXPECT_EQ(Analytics::DictionaryToDebugString({Analytics::GetLogParams(2, false, 0, false, 0, 0)[5]}),
            "{level_random=True}");
  EXPECT_EQ(Analytics::GetLogParams(2, false, 0, false, 0, 0).size(), 8u) << "no end-of-level keys at a start";
}

TEST_F(AnalyticsTest, DeathEventsCarryTheLevelAsAFloatAndWaitInTheQueue) {
  Analytics::TrackValueEvent(AnalyticsEvent::Death(), 3.f);
  Analytics::TrackValueEvent(AnalyticsEvent::TryAgainAfterDeath(), 2.5f);

  EXPECT_TRUE(Client().SentEvents().empty());
  ASSERT_EQ(Client().QueuedCount(), 2u);
  EXPECT_EQ(Client().Queued()[0].name, "Death");
  // The value must stay a float in the parameters, 3.f rather than 3, even though the log line
  // writes it as plain 3.
  EXPECT_EQ(Client().Queued()[0].params, (AnalyticsParams{{"level_number", 3.f}}));
  EXPECT_EQ(Client().Queued()[1].name, "TryAgainAfterDeath");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Death: {level_number=3}"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "TryAgainAfterDeath: {level_number=2.5}"));
}

TEST_F(AnalyticsTest, SettingsPurchasesAndPlainEventsAreQueuedWithTheirSummaries) {
  // vibration_toggled reports this count from the record; the call itself takes no arguments.
  record->SetLevelsCount(6);
  Analytics::TrackVibrationToggle();
  Analytics::TrackUpgrade(Enums::UpgradeItem::MagnetPower, 2);
  Analytics::TrackEvent("tutorial_done");

  EXPECT_TRUE(Client().SentEvents().empty());
  ASSERT_EQ(Client().QueuedCount(), 3u);
  EXPECT_EQ(Client().Queued()[0].name, "vibration_toggled");
  EXPECT_EQ(Client().Queued()[0].params, (AnalyticsParams{{"LevelsCount", 6}}));
  EXPECT_EQ(Client().Queued()[1].name, "Upgrade");
  EXPECT_EQ(Client().Queued()[1].params, (AnalyticsParams{{"UpgradeItem", "MagnetPower"}, {"Level", 2}}));
  EXPECT_EQ(Client().Queued()[2].name, "tutorial_done");
  EXPECT_TRUE(Client().Queued()[2].params.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "vibration_toggled: {LevelsCount=6}"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "UpgradeItem: {UpgradeItem=MagnetPower,Level=2}"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "tutorial_done"));
}

TEST(AnalyticsDebugString, WritesEachValueInItsDefaultForm) {
  EXPECT_EQ(Analytics::DictionaryToDebugString({}), "{}");
  // Whole floats lose their decimals (4.f gives 4), and empty text or an empty key simply leaves
  // its side of the equals sign blank, as in s=,=1.
  EXPECT_EQ(Analytics::DictionaryToDebugString(
                {{"i", -7}, {"f", 4.f}, {"g", 0.1f}, {"t", true}, {"n", false}, {"s", ""}, {"", 1}}),
            "{i=-7,f=4,g=0.1,t=True,n=False,s=,=1}");
}

}  // namespace
}  // namespace burrow::game
