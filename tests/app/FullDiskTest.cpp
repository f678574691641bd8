// The disk fills while the game plays: every save fails part way. Afterwards prefs.json is the record as it
// last reached the disk, analytics.jsonl holds whole lines only (a torn line left by an earlier crash is cut
// off), each failure is reported once rather than on every save, and once there is room the game saves again.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/TempFolder.h"
#include "fixtures/RunProgram.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(FullDiskTest, SavesThatFailPartWayLeaveTheLastGoodRecordAndWholeLogLines) {
  TempFolder folder;
  const fs::path data = folder / "data";
  const fixtures::ProgramRun first = fixtures::RunProgram(folder, "--autoplay --frames 4500 --seed 4");
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_EQ(fixtures::StoredInt(data, "CurrentLevel"), 2) << "the first level is played to its end";

  // A crash while appending left half a line; a long name makes the record larger than the room left.
  nlohmann::json prefs = nlohmann::json::parse(ReadText(data / "prefs.json"));
  prefs["PlayerName"] = std::string(4000, 'N');
  WriteText(data / "prefs.json", prefs.dump(2) + "\n");
  const std::string goodRecord = ReadText(data / "prefs.json");
  const std::string wholeLines = ReadText(data / "analytics.jsonl");
  WriteText(data / "analytics.jsonl", wholeLines + R"({"time":"2026-12-23T03:04:05.123Z","event":"lev)");

  const fixtures::ProgramRun full =
      fixtures::RunProgramOnAFullDisk(folder, "--autoplay --frames 4500 --seed 4", wholeLines.size() + 100);
  EXPECT_EQ(full.status, 0) << full.output;
  EXPECT_NE(full.output.find("level_start"), std::string::npos) << "the game plays on";
  EXPECT_EQ(ReadText(data / "prefs.json"), goodRecord);
  EXPECT_EQ(ReadText(data / "analytics.jsonl"), wholeLines) << "the torn line is cut and no new line is half there";
  EXPECT_EQ(Count(full.output, "Preferences not saved"), 1u) << full.output;
  EXPECT_EQ(Count(full.output, "Analytics events not written"), 1u) << full.output;

  // Room again: the record the run kept in memory and the events it kept queued reach the disk.
  const fixtures::ProgramRun again = fixtures::RunProgram(folder, "--frames 5 --seed 4");
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(fixtures::StoredInt(data, "PlayedLevelsCount"), 2);
  for (const std::string& line : Lines(ReadText(data / "analytics.jsonl")))
    EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
}

}  // namespace
}  // namespace burrow::app
