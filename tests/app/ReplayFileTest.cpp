// The replay file on its own: what is written reads back exactly, and a file that is damaged, cut off or from
// another version is refused with a message that says what is wrong and on which line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/services/TempFolder.h"

namespace burrow::app {
namespace {

using engine::testing::TempFolder;
using Kind = ReplayEvent::Kind;

// Gives each field that is checked after reading a value other than zero or empty, so a field lost
// in the file shows up as a difference.
ReplayHeader Header() {
  ReplayHeader header;
  header.version = BURROW_VERSION;
  header.seed = 18446744073709551615ull;  // the largest seed must survive JSON
  header.screenWidth = 1280;
  header.screenHeight = 720;
  header.dpi = 144.f;
  header.window = true;
  // Larger than 2^53, up to which a double holds every whole number, so the last digits survive
  // only if the value stays an integer throughout.
  header.clock = 1767225600123456789;
  header.player = {{"CurrentLevel", 3}, {"PlayerName", "Ada"}};
  return header;
}

// Builds an undamaged replay as four lines: index 0 is the header, 1 and 2 are the frames numbered
// 0 and 1, and 3 is the closing line that counts 2 frames. The refusal cases pick their line by
// these indexes, so adding a frame here shifts them and the expected messages.
std::vector<std::string> Lines() {
  ReplayFrame first;
  first.dt = 1.f / 60.f;
  // Each event names just the fields its kind carries; the others keep their defaults.
  first.events = {{.kind = Kind::Screen, .width = 1280, .height = 720, .dpi = 144.f},
                  {.kind = Kind::Press, .finger = 1, .x = 270.25f, .y = 0.1f},
                  {.kind = Kind::Release, .finger = 1}};
  ReplayFrame second;
  second.dt = 0.0171234f;  // a frame time of the window: no round number
  second.clock = 17123400;
  second.events = {{.kind = Kind::Text, .text = "Zoë"}, {.kind = Kind::Key, .key = engine::UiKey::Backspace},
                   {.kind = Kind::Cancel, .finger = 3}, {.kind = Kind::Move, .finger = 0, .x = -4.5f, .y = 1e6f},
                   {.kind = Kind::Command, .command = engine::UiCommand::Pause},
                   {.kind = Kind::Hover, .x = 12.5f, .y = 900.f}, {.kind = Kind::HoverEnd}};
  return {ReplayHeaderLine(Header()), ReplayFrameLine(0, first), ReplayFrameLine(1, second), ReplayEndLine(2)};
}

// Ends every line with a newline, the last one included, so dropping a line leaves a file of whole
// lines.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackExactly) {
  TempFolder folder;
  engine::testing::WriteText(folder / "run.replay", Joined(Lines()));
  std::string error;
  const std::optional<Replay> replay = ReadReplay(folder / "run.replay", &error);
  // Must stop the test on failure, since the optional is dereferenced right below.
  ASSERT_TRUE(replay) << error;

  const ReplayHeader& h = replay->header;
  EXPECT_EQ(h.seed, 18446744073709551615ull);
  EXPECT_EQ(h.screenWidth, 1280);
  EXPECT_EQ(h.dpi, 144.f);
  EXPECT_TRUE(h.window);
  EXPECT_EQ(h.clock, 1767225600123456789);
  EXPECT_EQ(h.player, Header().player);

  // The sizes are asserted before indexing, because reading past the end of a vector is undefined.
  ASSERT_EQ(replay->frames.size(), 2u);
  EXPECT_EQ(replay->frames[0].dt, 1.f / 60.f) << "frame times are bit for bit what the run used";
  EXPECT_EQ(replay->frames[1].dt, 0.0171234f);
  EXPECT_EQ(replay->frames[1].clock, 17123400);
  const std::vector<ReplayEvent>& first = replay->frames[0].events;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].kind, Kind::Screen);
  EXPECT_EQ(first[0].height, 720);
  EXPECT_EQ(first[1].kind, Kind::Press);
  EXPECT_EQ(first[1].x, 270.25f);
  // 0.1f has no exact binary form, so plain equality holds only if the written text has enough
  // digits to give back the same float.
  EXPECT_EQ(first[1].y, 0.1f);
  const std::vector<ReplayEvent>& second = replay->frames[1].events;
  ASSERT_EQ(second.size(), 7u);
  // The last letter lies outside ASCII, so this also covers text that takes more than one byte per
  // character.
  EXPECT_EQ(second[0].text, "Zoë");
  EXPECT_EQ(second[1].key, engine::UiKey::Backspace);
  EXPECT_EQ(second[2].kind, Kind::Cancel);
  EXPECT_EQ(second[2].finger, 3);
  EXPECT_EQ(second[3].y, 1e6f);
  EXPECT_EQ(second[4].command, engine::UiCommand::Pause);
  EXPECT_EQ(second[5].kind, Kind::Hover);
  EXPECT_EQ(second[5].x, 12.5f);
  EXPECT_EQ(second[6].kind, Kind::HoverEnd);
}

// One way to spoil the good replay and the message it must cause. what doubles as the test name,
// so it has to be unique and made of letters, digits and spaces.
struct Damage {
  const char* what;
  int line;  // 0-based line to replace; -1 appends, -2 drops the last line
  std::string text;
  const char* expected;  // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Damage.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

class ReplayFileRefusal : public ::testing::TestWithParam<Damage> {};

TEST_P(ReplayFileRefusal, NamesTheFileAndWhatIsWrong) {
  const Damage& damage = GetParam();
  // Each case gets its own copy of the good lines, so one damage never carries over to the next.
  std::vector<std::string> lines = Lines();
  if (damage.line == -1) {
    lines.push_back(damage.text);
  } else if (damage.line == -2) {
    lines.pop_back();
  } else {
    lines[static_cast<size_t>(damage.line)] = damage.text;
  }
  TempFolder folder;
  engine::testing::WriteText(folder / "run.replay", Joined(lines));
  std::string error;
  EXPECT_FALSE(ReadReplay(folder / "run.replay", &error)) << damage.what;
  // Every refusal must name the file by its full path, whatever the damage.
  EXPECT_NE(error.find((folder / "run.replay").string()), std::string::npos) << error;
  EXPECT_NE(error.find(damage.expected), std::string::npos) << damage.what << ": " << error;
}

// Only the version differs from the good header, so the refusal can be put down to it alone.
std::string WithVersion(const std::string& version) {
  ReplayHeader header = Header();
  header.version = version;
  return ReplayHeaderLine(header);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayFileRefusal,
    ::testing::Values(
        Damage{"another version", 0, WithVersion("0.0.1"),
               "was recorded by burrow 0.0.1; this is burrow " BURROW_VERSION},
        Damage{"cut off", -2, "", "was cut off after 2 frames"},
        Damage{"not a replay", 0, R"({"level":3})", "line 1: not a burrow replay"},
        Damage{"torn line", 2, R"({"f":1,"dt":0.01)", "line 3: not a JSON line"},
        Damage{"negative frame time", 1, R"({"f":0,"dt":-0.5,"t":0})", "line 2: dt: a frame time cannot be negative"},
        Damage{"frame missing", 2, R"({"f":5,"dt":0.01,"t":0})", "line 3: frame 5 where frame 1 belongs"},
        Damage{"unknown event", 1, R"({"f":0,"dt":0.01,"t":0,"in":[["jump",1]]})", "line 2: event 1: unknown kind 'jump'"},
        Damage{"event short of values", 1, R"({"f":0,"dt":0.01,"t":0,"in":[["press",1,2]]})",
               "line 2: event 1 (press): expected 3 values"},
        Damage{"negative finger", 1, R"({"f":0,"dt":0.01,"t":0,"in":[["release",-1]]})", "event 1 finger: expected 0"},
        Damage{"unknown key", 1, R"({"f":0,"dt":0.01,"t":0,"in":[["key","F13"]]})", "unknown key 'F13'"},
        Damage{"unknown command", 1, R"({"f":0,"dt":0.01,"t":0,"in":[["command","Jump"]]})", "unknown command 'Jump'"},
        Damage{"hover without a place", 1, R"({"f":0,"dt":0.01,"t":0,"in":[["hover",3]]})",
               "event 1 (hover): expected 2 values"},
        Damage{"screen of no size", 1, R"({"f":0,"dt":0.01,"t":0,"in":[["screen",0,640,96.0]]})",
               "event 1 width: expected 1 to 16384"},
        Damage{"clock beyond its range", 1, R"({"f":0,"dt":0.01,"t":9223372036854775807})",
               "t: the clock reading is out of range"},
        Damage{"closing line that miscounts", 3, R"({"end":7})", "the closing line counts 7 frames, the file holds 2"},
        Damage{"something after the end", -1, R"({"f":2,"dt":0.01,"t":0})", "line 5: more follows the closing line"}),
    [](const ::testing::TestParamInfo<Damage>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "cut off"
      // becomes "cut_off".
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// An absent file and a file of zero bytes are both refused, each with its own message.
TEST(ReplayFileTest, MissingAndEmptyFilesAreRefused) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(ReadReplay(folder / "none.replay", &error));
  EXPECT_NE(error.find("Cannot read the replay"), std::string::npos) << error;
  engine::testing::WriteText(folder / "empty.replay", "");
  EXPECT_FALSE(ReadReplay(folder / "empty.replay", &error));
  EXPECT_NE(error.find("is empty"), std::string::npos) << error;
}

}  // namespace
}  // namespace burrow::app
