/*
 * Checks that analytics events are queued in memory and written as one JSON object per line when
 * the buffer is sent or the client is destroyed. Events go in through ReportEvent, and the tests
 * read them back from the queue, from the list of sent events or from the log file. The clock is
 * frozen for each test, so an event's time is known in advance. Overflow and failed writes are
 * provoked on purpose, to see which events survive and what is logged.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/TempFolder.h"

namespace burrow::engine {
namespace {
namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Line breaks are stripped. An empty file gives no lines, and a last line without a line break
// still counts.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(ReadText(file));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The order is meaningful because ordered_json keeps keys as they were inserted; the plain json
// type would sort them.
std::vector<std::string> Keys(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

class AnalyticsClientTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixed(Clock::TimePoint{} + std::chrono::seconds(1798513445)); }
  // The clock is shared by the whole process, so leaving it frozen would affect the tests that run
  // afterwards.
  void TearDown() override { Clock::UseSystem(); }

  // Matches the folder the tests hand to the client. None of them creates it, so the client has
  // to.
  fs::path LogFile() const { return folder_ / "state" / AnalyticsClient::kFileName; }

  TempFolder folder_;
};

TEST_F(AnalyticsClientTest, WrittenLineKeepsParameterKindsOrderAndReportTime) {
  AnalyticsClient client(folder_ / "state");
  // The values cover whole numbers, text, a boolean and floats, and the names are not in
  // alphabetical order, so sorting them would be noticed.
  client.ReportEvent("level_finish", {{"level_number", 3},
                                      {"level_name", "Level3"},
                                      {"level_random", false},
                                      {"ratio", 4.f},
                                      {"share", 0.1f},
                                      {"points", -20}});
  // Taken before the clock moves. Moving it 1.5 s before the send shows that an event carries the
  // time of its report and not of its writing.
  const std::string reportTime = Clock::ToIso8601(Clock::Now());
  Clock::Advance(std::chrono::milliseconds(1500));
  client.ReportEvent("Death");
  ASSERT_TRUE(client.SendEventsBuffer());
  EXPECT_EQ(client.QueuedCount(), 0u);

  const std::vector<std::string> lines = Lines(LogFile());
  ASSERT_EQ(lines.size(), 2u);
  // The raw text is checked because parsing would hide the difference: 4.0 must not shrink to 4,
  // and 0.1f must not be widened to 0.10000000149011612.
  EXPECT_NE(lines[0].find(R"("ratio":4.0,"share":0.1,)"), std::string::npos) << lines[0];

  ordered_json first = ordered_json::parse(lines[0]);
  EXPECT_EQ(Keys(first), (std::vector<std::string>{"time", "event", "params"}));
  EXPECT_EQ(first["time"], reportTime);
  EXPECT_EQ(first["event"], "level_finish");
  const ordered_json& params = first["params"];
  EXPECT_EQ(Keys(params),
            (std::vector<std::string>{"level_number", "level_name", "level_random", "ratio", "share", "points"}));
  EXPECT_TRUE(params["level_number"].is_number_integer());
  EXPECT_EQ(params["level_number"], 3);
  EXPECT_EQ(params["level_name"], "Level3");
  EXPECT_TRUE(params["level_random"].is_boolean());
  EXPECT_EQ(params["level_random"], false);
  EXPECT_TRUE(params["ratio"].is_number_float());
  EXPECT_EQ(params["ratio"], 4.0);
  EXPECT_EQ(params["points"], -20);

  ordered_json second = ordered_json::parse(lines[1]);
  EXPECT_EQ(second["event"], "Death");
  // An event without parameters still writes an empty object. A missing key would read as null
  // here and fail.
  EXPECT_EQ(second["params"], ordered_json::object());
  EXPECT_NE(second["time"], reportTime);

  // A later send appends.
  client.ReportEvent("TryAgainAfterDeath", {{"level_number", 3.f}});
  ASSERT_TRUE(client.SendEventsBuffer());
  ASSERT_EQ(Lines(LogFile()).size(), 3u);
  // The first line is unchanged, so the second send did not rewrite the file.
  EXPECT_EQ(Lines(LogFile())[0], lines[0]);
}

TEST_F(AnalyticsClientTest, FullQueueDropsTheOldestWithOneWarning) {
  // Without a folder the client writes no file; a send moves its events to SentEvents instead.
  AnalyticsClient client;
  LogCapture log;
  // Five more than fit: e0 to e4 are pushed out and e5 becomes the oldest.
  const int reported = static_cast<int>(AnalyticsClient::kDefaultQueueLimit) + 5;
  for (int i = 0; i < reported; ++i) client.ReportEvent("e" + std::to_string(i));
  // Five events were dropped but just one warning appears, so a full queue does not flood the log.
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  ASSERT_EQ(client.QueuedCount(), AnalyticsClient::kDefaultQueueLimit);
  EXPECT_EQ(client.Queued().front().name, "e5");
  EXPECT_EQ(client.Queued().back().name, "e" + std::to_string(reported - 1));

  ASSERT_TRUE(client.SendEventsBuffer());
  ASSERT_EQ(client.SentEvents().size(), AnalyticsClient::kDefaultQueueLimit);
  EXPECT_EQ(client.SentEvents().front().name, "e5");

  // After a send a new overflow warns again, once.
  for (int i = 0; i < reported; ++i) client.ReportEvent("again");
  // The capture still holds the first warning, so the second overflow brings the count to 2.
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(AnalyticsClientTest, FailedWriteKeepsEventsForTheNextSend) {
  // A plain file takes the folder's name, so the folder cannot be created and the write must fail.
  WriteText(folder_ / "state", "a file where the folder should be");
  AnalyticsClient client(folder_ / "state");
  client.ReportEvent("level_start", {{"level_number", 1}});
  {
    LogCapture log;
    EXPECT_FALSE(client.SendEventsBuffer());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find((folder_ / "state").string()), std::string::npos) << log.Errors()[0];
  }
  // The failed send leaves the event queued, which lets the next one try again.
  EXPECT_EQ(client.QueuedCount(), 1u);

  fs::remove(folder_ / "state");
  client.ReportEvent("level_finish");
  // The kept event is written before the newer one, so the order of reporting survives the
  // failure.
  ASSERT_TRUE(client.SendEventsBuffer());
  const std::vector<std::string> lines = Lines(LogFile());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(ordered_json::parse(lines[0])["event"], "level_start");
  EXPECT_EQ(ordered_json::parse(lines[1])["event"], "level_finish");
}

// The destructor sends what is still queued, so an event reported just before exit is not lost.
TEST_F(AnalyticsClientTest, QueuedEventsAreWrittenWhenTheClientGoes) {
  {
    AnalyticsClient client(folder_ / "state");
    client.ReportEvent("quit");
  }
  ASSERT_EQ(Lines(LogFile()).size(), 1u);

  // The shared client: replacing it is how the old one is let go.
  AnalyticsClient::SetInstance(std::make_unique<AnalyticsClient>(folder_ / "state"));
  AnalyticsClient::Instance().ReportEvent("Upgrade", {{"UpgradeItem", "Speed"}, {"Level", 2}});
  // Dropping the shared client runs the same destructor, which writes the Upgrade event behind the
  // quit line already in the file.
  AnalyticsClient::SetInstance(nullptr);
  const std::vector<std::string> lines = Lines(LogFile());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(ordered_json::parse(lines[1])["params"], ordered_json::parse(R"({"UpgradeItem": "Speed", "Level": 2})"));
  // Instance still returns a client after the reset, one that has no file to write to.
  EXPECT_FALSE(AnalyticsClient::Instance().FilePath().has_value());
}

}  // namespace
}  // namespace burrow::engine
