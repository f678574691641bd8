#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/FilePreferencesStore.h"
#include "engine/services/MemoryPreferencesStore.h"
#include "engine/services/Preferences.h"
#include "engine/services/TempFolder.h"

namespace burrow::engine {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Both stores must behave the same to the player record.
struct StoreMaker {
  const char* name;
  std::function<std::unique_ptr<PreferencesStore>(const fs::path&)> make;
};

class PreferencesStoreContract : public ::testing::TestWithParam<StoreMaker> {
 protected:
  TempFolder folder_;
  std::unique_ptr<PreferencesStore> store_ = GetParam().make(folder_.Path());
};

TEST_P(PreferencesStoreContract, ReadsBackWhatWasSetAndDefaultsOtherwise) {
  EXPECT_EQ(store_->GetInt("CurrentLevel", 1), 1);
  EXPECT_EQ(store_->GetString("PlayerName", "Player"), "Player");
  EXPECT_FALSE(store_->HasKey("CurrentLevel"));

  EXPECT_TRUE(store_->SetInt("CurrentLevel", -7));
  EXPECT_TRUE(store_->SetInt("Max", 2147483647));
  EXPECT_TRUE(store_->SetString("PlayerName", "Zoë \"the\" worm\n"));
  EXPECT_TRUE(store_->SetString("Empty", ""));
  EXPECT_EQ(store_->GetInt("CurrentLevel", 1), -7);
  EXPECT_EQ(store_->GetInt("Max"), 2147483647);
  EXPECT_EQ(store_->GetString("PlayerName", "Player"), "Zoë \"the\" worm\n");
  EXPECT_EQ(store_->GetString("Empty", "Player"), "");
  EXPECT_TRUE(store_->HasKey("Empty"));
}

TEST_P(PreferencesStoreContract, ValueOfTheOtherKindReadsAsAbsent) {
  ASSERT_TRUE(store_->SetString("Name", "12"));
  ASSERT_TRUE(store_->SetInt("Level", 3));
  EXPECT_EQ(store_->GetInt("Name", 5), 5);
  EXPECT_EQ(store_->GetString("Level", "none"), "none");
  // A later Set of the other kind replaces the value.
  ASSERT_TRUE(store_->SetInt("Name", 4));
  EXPECT_EQ(store_->GetInt("Name", 5), 4);
}

TEST_P(PreferencesStoreContract, DeletedKeysReadAsDefaults) {
  ASSERT_TRUE(store_->SetInt("A", 1));
  ASSERT_TRUE(store_->SetString("B", "b"));
  ASSERT_TRUE(store_->SetInt("C", 3));
  EXPECT_TRUE(store_->DeleteKey("A"));
  EXPECT_TRUE(store_->DeleteKey("Missing"));
  EXPECT_FALSE(store_->HasKey("A"));
  EXPECT_EQ(store_->GetInt("A", 9), 9);
  EXPECT_TRUE(store_->HasKey("B"));
  EXPECT_TRUE(store_->DeleteAll());
  EXPECT_FALSE(store_->HasKey("B"));
  EXPECT_FALSE(store_->HasKey("C"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferencesStoreContract,
    ::testing::Values(
        StoreMaker{"Memory", [](const fs::path&) { return std::make_unique<MemoryPreferencesStore>(); }},
        StoreMaker{"File", [](const fs::path& folder) { return std::make_unique<FilePreferencesStore>(folder); }}),
    [](const auto& info) { return std::string(info.param.name); });

class FilePreferencesStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::UseSystem(); }

  fs::path PrefsPath() const { return folder_ / FilePreferencesStore::kFileName; }
  std::vector<fs::path> CorruptFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
    return found;
  }

  TempFolder folder_;
};

TEST_F(FilePreferencesStoreTest, ValuesSurviveReopeningAsPlainJson) {
  {
    FilePreferencesStore store(folder_ / "nested" / "burrow");
    ASSERT_TRUE(store.SetInt("EarnedPoints", -30));
    ASSERT_TRUE(store.SetString("PlayerName", "Zoë"));
    ASSERT_TRUE(store.SetInt("Gone", 1));
    ASSERT_TRUE(store.DeleteKey("Gone"));
  }
  const fs::path file = folder_ / "nested" / "burrow" / "prefs.json";
  const std::string text = ReadText(file);
  EXPECT_NE(text.find('\n'), text.rfind('\n')) << "should be pretty-printed:\n" << text;
  json onDisk = json::parse(text);
  EXPECT_EQ(onDisk, json::parse(R"({"EarnedPoints": -30, "PlayerName": "Zoë"})"));

  LogCapture log;
  FilePreferencesStore reopened(folder_ / "nested" / "burrow");
  EXPECT_EQ(reopened.GetInt("EarnedPoints"), -30);
  EXPECT_EQ(reopened.GetString("PlayerName"), "Zoë");
  EXPECT_FALSE(reopened.HasKey("Gone"));
  EXPECT_TRUE(log.Errors().empty());
}

// A frame holds the writes: the file changes once, when the last hold ends, and holds the whole frame's changes.
TEST_F(FilePreferencesStoreTest, HeldWritesReachTheFileTogetherWhenTheLastHoldEnds) {
  Preferences::Set(std::make_unique<FilePreferencesStore>(folder_.Path()));
  PreferencesStore& store = Preferences::Instance();
  ASSERT_TRUE(store.SetInt("EarnedPoints", 1));
  const std::string before = ReadText(PrefsPath());
  {
    Preferences::WriteBatch frame;
    {
      Preferences::WriteBatch nested;
      EXPECT_TRUE(store.SetInt("EarnedPoints", 2));
      EXPECT_TRUE(store.SetString("PlayerName", "W"));
    }
    EXPECT_TRUE(store.DeleteKey("EarnedPoints"));
    EXPECT_TRUE(store.SetInt("PlayedLevelsCount", 3));
    EXPECT_EQ(store.GetInt("PlayedLevelsCount"), 3) << "reads see held changes";
    EXPECT_EQ(ReadText(PrefsPath()), before) << "nothing is written while a hold lasts";
  }
  EXPECT_EQ(json::parse(ReadText(PrefsPath())), json::parse(R"({"PlayedLevelsCount": 3, "PlayerName": "W"})"));

  // A store replaced or destroyed while held writes what it kept back; the new store is held in its turn.
  {
    Preferences::WriteBatch frame;
    EXPECT_TRUE(Preferences::Instance().SetInt("CurrentLevel", 4));
    Preferences::Set(std::make_unique<FilePreferencesStore>(folder_ / "other"));
    EXPECT_EQ(json::parse(ReadText(PrefsPath()))["CurrentLevel"], 4);
    EXPECT_TRUE(Preferences::Instance().SetInt("CurrentLevel", 5));
    EXPECT_FALSE(fs::exists(folder_ / "other" / FilePreferencesStore::kFileName));
  }
  EXPECT_EQ(json::parse(ReadText(folder_ / "other" / FilePreferencesStore::kFileName))["CurrentLevel"], 5);
  {
    FilePreferencesStore dropped(folder_ / "dropped");
    dropped.HoldWrites();
    EXPECT_TRUE(dropped.SetInt("CurrentLevel", 6));
  }
  EXPECT_EQ(json::parse(ReadText(folder_ / "dropped" / FilePreferencesStore::kFileName))["CurrentLevel"], 6);
  Preferences::Set(nullptr);
}

// A flush promises every change so far: inside a frame's hold it writes what the hold kept back, written
// behind the game's back or not, and the hold goes on for what follows.
TEST_F(FilePreferencesStoreTest, AFlushInsideAHoldWritesWhatTheHoldKeptBack) {
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "written behind" : "written at once");
    const fs::path data = folder_ / (behind ? "behind" : "at-once");
    FilePreferencesStore store(data);
    if (behind) store.WriteBehind();
    store.HoldWrites();
    EXPECT_TRUE(store.SetInt("CurrentLevel", 7));
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(json::parse(ReadText(data / FilePreferencesStore::kFileName)), json::parse(R"({"CurrentLevel": 7})"));
    EXPECT_TRUE(store.SetInt("CurrentLevel", 8));
    EXPECT_TRUE(store.Flush());
    store.ReleaseWrites();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(json::parse(ReadText(data / FilePreferencesStore::kFileName)), json::parse(R"({"CurrentLevel": 8})"));
  }
}

// A write that fails at the end of a hold is reported as any failed write, and the next one carries the value.
TEST_F(FilePreferencesStoreTest, HeldWriteThatFailsIsLoggedAndKept) {
  const fs::path data = folder_ / "data";
  FilePreferencesStore store(data);
  fs::remove_all(data);
  LogCapture log;
  store.HoldWrites();
  EXPECT_TRUE(store.SetInt("EarnedPoints", 20));
  EXPECT_TRUE(log.Errors().empty());
  store.ReleaseWrites();
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_FALSE(store.LastError().empty());
  fs::create_directories(data);
  EXPECT_TRUE(store.SetInt("PlayedLevelsCount", 1));
  EXPECT_EQ(json::parse(ReadText(data / "prefs.json")), json::parse(R"({"EarnedPoints": 20, "PlayedLevelsCount": 1})"));
}

// Written behind the game's back: every change reaches the file, the newest document wins, and the store's end
// waits for the last write.
TEST_F(FilePreferencesStoreTest, WrittenBehindTheFileEndsWithEveryChange) {
  {
    FilePreferencesStore store(folder_.Path());
    store.WriteBehind();
    for (int points = 0; points <= 500; points += 50) EXPECT_TRUE(store.SetInt("EarnedPoints", points));
    EXPECT_TRUE(store.SetString("PlayerName", "W"));
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(json::parse(ReadText(PrefsPath())), json::parse(R"({"EarnedPoints": 500, "PlayerName": "W"})"));
    EXPECT_TRUE(store.DeleteKey("PlayerName"));
    EXPECT_TRUE(store.SetInt("CurrentLevel", 3));
  }
  EXPECT_EQ(json::parse(ReadText(PrefsPath())), json::parse(R"({"CurrentLevel": 3, "EarnedPoints": 500})"));
  LogCapture log;
  FilePreferencesStore reopened(folder_.Path());
  EXPECT_EQ(reopened.GetInt("CurrentLevel"), 3);
  EXPECT_TRUE(log.Errors().empty());
}

// A write that failed on the writing thread is logged by the game's thread and read from LastError; the next
// change that reaches the disk carries what missed it.
TEST_F(FilePreferencesStoreTest, WrittenBehindAFailedWriteIsReportedAndMadeGood) {
  const fs::path data = folder_ / "data";
  FilePreferencesStore store(data);
  store.WriteBehind();
  fs::remove_all(data);
  LogCapture log;
  store.SetInt("EarnedPoints", 20);
  EXPECT_FALSE(store.Flush());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find((data / "prefs.json").string()), std::string::npos) << log.Errors()[0];
  EXPECT_FALSE(store.LastError().empty());
  EXPECT_FALSE(store.SetInt("PlayedLevelsCount", 1)) << "the last write failed";
  store.Flush();

  fs::create_directories(data);
  store.SetInt("PlayedLevelsCount", 2);
  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(store.LastError().empty());
  EXPECT_TRUE(log.ContainsSubstring("Preferences are saved again"));
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(json::parse(ReadText(data / "prefs.json")), json::parse(R"({"EarnedPoints": 20, "PlayedLevelsCount": 2})"));
}

TEST_F(FilePreferencesStoreTest, HandEditedValuesOfTheWrongKindReadAsAbsentAndAreKept) {
  WriteText(PrefsPath(), R"({
    "Max": 2147483647, "Min": -2147483648, "TooBig": 2147483648, "TooSmall": -2147483649, "Huge": 18446744073709551615,
    "Float": 3.0, "Bool": true, "Null": null, "List": [1], "Number": 42, "Text": "hi"
  })");
  LogCapture log;
  FilePreferencesStore store(folder_.Path());
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(store.GetInt("Max"), 2147483647);
  EXPECT_EQ(store.GetInt("Min"), -2147483648);
  for (const char* key : {"TooBig", "TooSmall", "Huge", "Float", "Bool", "Null", "List", "Text"}) {
    EXPECT_EQ(store.GetInt(key, 7), 7) << key;
  }
  for (const char* key : {"Float", "Bool", "Null", "List", "Number"}) {
    EXPECT_EQ(store.GetString(key, "default"), "default") << key;
  }
  EXPECT_EQ(store.GetString("Text"), "hi");

  ASSERT_TRUE(store.SetInt("Number", 43));
  json onDisk = json::parse(ReadText(PrefsPath()));
  EXPECT_EQ(onDisk["Number"], 43);
  EXPECT_EQ(onDisk["TooBig"], 2147483648LL);
  EXPECT_EQ(onDisk["Float"], 3.0);
  EXPECT_EQ(onDisk["List"], json::array({1}));
}

TEST_F(FilePreferencesStoreTest, DamagedFileIsKeptAsideAndStoreStartsFresh) {
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {
      {"truncated", R"({"CurrentLevel": 3, "PlayerN)"},
      {"empty", ""},
      {"binary", std::string("\x00\xff\xfe\x01{\x7f", 6)},
      {"too large to be preferences", "{\"PlayerName\": \"" + std::string(FilePreferencesStore::kMaxFileBytes, 'a') + "\"}"},
      {"top-level array", R"([{"CurrentLevel": 3}])"},
      {"top-level number", "3"},
  };
  Clock::SetFixed(Clock::TimePoint{} + std::chrono::hours(24 * 365 * 56));
  const std::string asideBase = PrefsPath().string() + ".corrupt-" + Clock::ToCompact(Clock::Now());
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(PrefsPath(), c.contents);
    LogCapture log;
    FilePreferencesStore store(folder_.Path());

    // Same clock each time, so later cases show the counter suffix.
    const fs::path expectedAside =
        index == 0 ? fs::path(asideBase) : fs::path(asideBase + "-" + std::to_string(index + 1));
    EXPECT_EQ(store.MovedAsidePath(), expectedAside);
    EXPECT_EQ(ReadText(expectedAside), c.contents);
    EXPECT_FALSE(fs::exists(PrefsPath()));
    EXPECT_EQ(store.GetInt("CurrentLevel", 1), 1);
    EXPECT_FALSE(store.HasKey("PlayerName"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(PrefsPath().string()), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find(expectedAside.string()), std::string::npos) << log.Errors()[0];

    EXPECT_TRUE(store.SetInt("CurrentLevel", 2));
    EXPECT_EQ(json::parse(ReadText(PrefsPath())), json::parse(R"({"CurrentLevel": 2})"));
    ++index;
  }
  EXPECT_EQ(CorruptFiles().size(), std::size(cases));
}

// One stray byte in the name, or a value nested a hundred thousand deep (which would take the saving code
// down), costs that value; the level and the points stay, and the file as it was is kept aside.
TEST_F(FilePreferencesStoreTest, ADamagedValueCostsThatValueAlone) {
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string damaged = "{\"CurrentLevel\": 7, \"EarnedPoints\": 1234, \"PlayerName\": \"Zo\xc3\x28\",\n"
                              "\"Deep\": " + deep + ", \"Note\": \"caf\xc3\xa9\", \"Twice\": 1, \"Twice\": 2}";
  WriteText(PrefsPath(), damaged);
  LogCapture log;
  FilePreferencesStore store(folder_.Path());

  EXPECT_EQ(store.GetInt("CurrentLevel"), 7);
  EXPECT_EQ(store.GetInt("EarnedPoints"), 1234);
  EXPECT_EQ(store.GetString("PlayerName", "Player"), "Player");
  EXPECT_EQ(store.GetString("Note"), "caf\xc3\xa9");
  EXPECT_FALSE(store.HasKey("Deep"));
  EXPECT_EQ(store.GetInt("Twice"), 2);

  ASSERT_EQ(log.Errors().size(), 1u);
  const std::string error = log.Errors()[0];
  EXPECT_NE(error.find("PlayerName: not UTF-8 text"), std::string::npos) << error;
  EXPECT_NE(error.find("Deep: values nested deeper than 32 levels left out"), std::string::npos) << error;
  EXPECT_NE(error.find(store.MovedAsidePath().string()), std::string::npos) << error;
  EXPECT_TRUE(log.ContainsSubstring("key 'Twice' given twice; the last one counts"));
  EXPECT_EQ(ReadText(store.MovedAsidePath()), damaged);
  EXPECT_EQ(json::parse(ReadText(PrefsPath())),
            json::parse(R"({"CurrentLevel": 7, "EarnedPoints": 1234, "Note": "café", "Twice": 2})"));
}

TEST_F(FilePreferencesStoreTest, FailedWriteIsLoggedAndTheGameKeepsTheValue) {
  const fs::path data = folder_ / "data";
  FilePreferencesStore store(data);
  ASSERT_TRUE(store.SetInt("EarnedPoints", 10));
  fs::remove_all(data);

  LogCapture log;
  EXPECT_FALSE(store.SetInt("EarnedPoints", 20));
  EXPECT_EQ(store.GetInt("EarnedPoints"), 20);
  // A run saves hundreds of times; the same failure is reported once.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(store.SetInt("PlayedLevelsCount", i));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find((data / "prefs.json").string()), std::string::npos) << log.Errors()[0];
  EXPECT_NE(store.LastError().find((data / "prefs.json").string()), std::string::npos);

  // Once the disk is back, the next write carries the value that missed the disk as well, and says so.
  fs::create_directories(data);
  EXPECT_TRUE(store.SetString("PlayerName", "W"));
  EXPECT_TRUE(store.LastError().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Preferences are saved again (after 6 failed attempts)"));
  fs::remove_all(data);
  EXPECT_FALSE(store.SetInt("EarnedPoints", 20));
  EXPECT_EQ(log.Errors().size(), 2u) << "a new failure after a recovery is reported again";
  fs::create_directories(data);
  EXPECT_TRUE(store.SetInt("PlayedLevelsCount", 4));
  EXPECT_EQ(json::parse(ReadText(data / "prefs.json")),
            json::parse(R"({"EarnedPoints": 20, "PlayedLevelsCount": 4, "PlayerName": "W"})"));
}

// Writes go on in a child process that is killed at random moments; after every kill the file must parse and
// hold the last write that returned, or the one under way.
TEST_F(FilePreferencesStoreTest, KilledWriterNeverLeavesADamagedOrStaleFile) {
  constexpr int kMinKills = 100;
  constexpr int kMinSets = 10000;
  constexpr int kMinSteps = kMinSets / 2;  // a step is two Sets: the counter, then the label
  struct Shared {
    std::atomic<int> lastCompleted{0};
    std::atomic<int> failed{0};
  };
  void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) Shared;

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int onDisk = 0;
  int kills = 0;
  int killsMidStep = 0;  // the file already held part of a step that had not returned
  double secondsPerStep = 0.001;
  const auto start = std::chrono::steady_clock::now();
  while (kills < kMinKills || onDisk < kMinSteps) {
    // A guard against a hang, not a speed goal: fsync under a loaded sanitizer build can be very slow.
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(480)) << "stuck: " << kills << " kills";
    shared->lastCompleted = onDisk;
    const auto runStart = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FilePreferencesStore store(folder_.Path());
      const int resumed = store.GetInt("Counter");
      // Finish the step a kill may have cut between its two Sets.
      if (!store.SetString("Label", "write " + std::to_string(resumed))) {
        shared->failed = 1;
        ::_exit(1);
      }
      for (int i = resumed + 1;; ++i) {
        if (!store.SetInt("Counter", i) || !store.SetString("Label", "write " + std::to_string(i))) {
          shared->failed = 1;
          ::_exit(1);
        }
        shared->lastCompleted = i;
      }
    }
    // Aim for about twice the steps still missing per remaining kill, spread uniformly so kills land anywhere.
    const int stepsLeft = std::max(kMinSteps - onDisk, 0);
    const int killsLeft = std::max(kMinKills - kills, 1);
    const double target = std::max(2.0 * stepsLeft / killsLeft, 20.0) * secondsPerStep;
    const double pause = std::uniform_real_distribution<double>(0, target)(random);
    std::this_thread::sleep_for(std::chrono::duration<double>(pause));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, failed=" << shared->failed;

    const int last = shared->lastCompleted;
    const std::string text = ReadText(PrefsPath());
    if (text.empty() && last == 0) continue;  // killed before the very first write
    json parsed = json::parse(text, nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << "after kill " << kills << ":\n" << text;
    const int counter = parsed.value("Counter", 0);
    ASSERT_TRUE(counter == last || counter == last + 1) << "on disk " << counter << ", last completed " << last;
    // The label is written after the counter of the same step.
    const std::string label = parsed.value("Label", "write 0");
    ASSERT_TRUE(label == "write " + std::to_string(counter) || label == "write " + std::to_string(counter - 1))
        << label << " with counter " << counter;

    if (counter == last + 1) ++killsMidStep;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
    if (counter - onDisk > 10) secondsPerStep = 0.7 * secondsPerStep + 0.3 * seconds / (counter - onDisk);
    onDisk = counter;
    ++kills;
  }
  shared->~Shared();
  ::munmap(memory, sizeof(Shared));

  LogCapture log;
  FilePreferencesStore store(folder_.Path());
  EXPECT_EQ(store.GetInt("Counter"), onDisk);
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_TRUE(CorruptFiles().empty());
  // Temporaries of killed writers are cleared when the store opens.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator{}), 1);
  std::printf("[          ] %d kills (%d within a step), %d Sets in %.1f s\n", kills, killsMidStep, 2 * onDisk,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace
}  // namespace burrow::engine
