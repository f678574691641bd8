/*
 * Checks the way from sound files to a usable bank: WAV data is encoded, written and read back,
 * and manifests naming such files are loaded. Each test writes its own small files into a
 * temporary folder. A faulty manifest must give no bank but a full list of problems, and a good
 * one must give clips that are found by name and then read by id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/services/TempFolder.h"
#include "platform/WavFile.h"

namespace burrow::engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The stream is a temporary that closes at the end of the statement, so the bytes are on file
// before a caller reads them back.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WavFileTest, SamplesComeBackWithinOneStepAndAStreamedFileEqualsAWholeOne) {
  TempFolder folder;
  // The last value lies outside the range on purpose: 2 is expected back as 1.
  const std::vector<float> samples = {0.f, 0.5f, -0.5f, 1.f, -1.f, 0.123f, 2.f};
  const std::vector<uint8_t> whole = platform::EncodeWav(samples, 24000);
  WriteBytes(folder / "whole.wav", whole);
  std::string error;
  const std::optional<platform::WavClip> clip = platform::LoadWav(folder / "whole.wav", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate, 24000);
  ASSERT_EQ(clip->samples.size(), samples.size());
  // The tolerance is one step of a 16-bit sample, about 0.00003.
  for (size_t i = 0; i < samples.size(); ++i)
    EXPECT_NEAR(clip->samples[i], std::clamp(samples[i], -1.f, 1.f), 1.f / 32767.f) << "sample " << i;

  platform::WavWriter writer;
  ASSERT_TRUE(writer.Open(folder / "streamed.wav", 24000, &error)) << error;
  // The samples go in as 3 and then 4, and the file is compared only after Close. Equality of all
  // bytes covers the header as well, so its sizes must be right although the length was unknown at
  // Open.
  writer.Write(std::span<const float>(samples.data(), 3));
  writer.Write(std::span<const float>(samples.data() + 3, samples.size() - 3));
  ASSERT_TRUE(writer.Close(&error)) << error;
  EXPECT_EQ(ReadBytes(folder / "streamed.wav"), std::string(whole.begin(), whole.end()));
}

TEST(SoundBankTest, EveryProblemOfTheManifestIsNamedAndNothingHalfLoadedIsKept) {
  TempFolder folder;
  fs::create_directories(folder / "audio");
  WriteBytes(folder / "audio" / "good.wav", platform::EncodeWav(std::vector<float>(10, 0.1f), 24000));
  // The faulty entries other than Missing and Climber point at a valid file, so a complaint about
  // them can only come from the fault under test. The first entry is correct and must add no line.
  std::ofstream(folder / "audio" / "Sounds.json") << R"({"sounds": [
    {"name": "Good", "file": "good.wav", "volume": 0.5, "voices": 2},
    {"name": "Missing", "file": "missing.wav"},
    {"name": "Climber", "file": "../good.wav"},
    {"name": "Crowded", "file": "good.wav", "voices": 99},
    {"name": "Wordy", "file": "good.wav", "volume": "loud"},
    {"name": "Good", "file": "good.wav"},
    {"file": "good.wav"}
  ]})";
  ProblemList problems;
  EXPECT_FALSE(SoundBank::Load(folder.Path(), problems));
  const std::vector<std::string> lines = problems.Lines();
  ASSERT_EQ(lines.size(), 6u);
  // Problems are expected in manifest order. A repeated name or a missing one can't identify its
  // entry alone, so those two lines must give the index, counted from 0.
  const char* culprits[] = {"'Missing'", "'Climber'", "'Crowded'", "'Wordy'", "sounds[5] 'Good'", "sounds[6]"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("audio/Sounds.json"), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find(culprits[i]), std::string::npos) << lines[i];
  }
}

TEST(SoundBankTest, AGoodManifestGivesClipsFoundByName) {
  TempFolder folder;
  fs::create_directories(folder / "audio");
  WriteBytes(folder / "audio" / "b.wav", platform::EncodeWav(std::vector<float>(10, 0.1f), 24000));
  // Both names use one file, and B stands before A, so finding them must not depend on the
  // manifest being sorted.
  std::ofstream(folder / "audio" / "Sounds.json")
      << R"({"sounds": [{"name": "B", "file": "b.wav", "voices": 3, "loop": true}, {"name": "A", "file": "b.wav"}]})";
  ProblemList problems;
  const std::optional<SoundBank> bank = SoundBank::Load(folder.Path(), problems);
  ASSERT_TRUE(bank) << (problems.Empty() ? "" : problems.Lines()[0]);
  // Find gives -1 for an unknown name, so the id is checked before it is used to fetch a clip.
  ASSERT_GE(bank->Find("B"), 0);
  EXPECT_EQ(bank->Clip(bank->Find("B")).maxVoices, 3);
  EXPECT_TRUE(bank->Clip(bank->Find("B")).loop);
  EXPECT_EQ(bank->Clip(bank->Find("A")).samples.size(), 10u);
  EXPECT_EQ(bank->Find("C"), -1);
}

}  // namespace
}  // namespace burrow::engine
