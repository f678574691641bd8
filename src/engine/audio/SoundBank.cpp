/*
 * Builds a list of clips from the manifest and its WAV files and finds them by name with a binary
 * search. Load reports at most one problem per entry and goes on to the next, so one run shows the
 * faults of many entries, but a single problem means no bank. Both ways of making a bank go
 * through FromClips, whose sorting Find depends on. An index is a place in that sorted list, not
 * in the manifest.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/WavFile.h"

namespace burrow::engine {
namespace {

constexpr int kMaxVoicesPerSound = 16;
constexpr float kMaxVolume = 4.f;

}  // namespace

std::optional<SoundBank> SoundBank::Load(const std::filesystem::path& assets, ProblemList& problems) {
  // The list may already hold problems from elsewhere; only an increase counts. Starting at 2 and
  // ending at 2 still gives a bank.
  const size_t before = problems.Count();
  auto problem = [&](const std::string& where, const std::string& message) {
    problems.Add(LoadProblem{kManifest, "", where, message});
  };
  std::ifstream in(assets / kManifest);
  if (!in) {
    problem("", "cannot be read");
    return std::nullopt;
  }
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value, tested
  // below.
  const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("sounds") ||
      !manifest["sounds"].is_array()) {
    problem("", "is not a JSON object with a \"sounds\" array");
    return std::nullopt;
  }

  std::vector<SoundClip> clips;
  std::set<std::string, std::less<>> names;
  const nlohmann::json& sounds = manifest["sounds"];
  for (size_t i = 0; i < sounds.size(); ++i) {
    const nlohmann::json& entry = sounds[i];
    // Gains the name once it is known: sounds[2] becomes sounds[2] 'dig'.
    std::string where = "sounds[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
        !entry["file"].is_string()) {
      problem(where, "needs a \"name\" and a \"file\" (strings)");
      continue;
    }
    SoundClip clip;
    clip.name = entry["name"].get<std::string>();
    where += " '" + clip.name + "'";
    // The name is claimed here even if the entry fails a later check, so a repeat further down is
    // still reported.
    if (clip.name.empty() || !names.insert(clip.name).second) {
      problem(where, clip.name.empty() ? "has an empty name" : "repeats a name used earlier");
      continue;
    }
    const std::string file = entry["file"].get<std::string>();
    // has_parent_path is true for "fx/dig.wav" as well as "../dig.wav", so subfolders are refused
    // too.
    const std::filesystem::path relative(file);
    // Sound files live in the audio folder itself; a name that climbs out of it is refused.
    if (file.empty() || relative.is_absolute() || relative.has_parent_path()) {
      problem(where, "file '" + file + "' must be a plain file name in the audio folder");
      continue;
    }
    // Missing keys are fine and get defaults below. Kinds are checked first because value() throws
    // on a string where a number is wanted, and would cut 2.5 voices to 2.
    const bool wrongKinds = (entry.contains("volume") && !entry["volume"].is_number()) ||
                            (entry.contains("voices") && !entry["voices"].is_number_integer()) ||
                            (entry.contains("loop") && !entry["loop"].is_boolean()) ||
                            (entry.contains("music") && !entry["music"].is_boolean());
    if (wrongKinds) {
      problem(where, "volume must be a number, voices a whole number, loop and music true or false");
      continue;
    }
    clip.volume = entry.value("volume", 1.f);
    clip.maxVoices = entry.value("voices", 1);
    clip.loop = entry.value("loop", false);
    clip.music = entry.value("music", false);
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(clip.volume >= 0.f && clip.volume <= kMaxVolume)) {
      problem(where, "volume must be from 0 to " + std::to_string(static_cast<int>(kMaxVolume)));
      continue;
    }
    if (clip.maxVoices < 1 || clip.maxVoices > kMaxVoicesPerSound) {
      problem(where, "voices must be from 1 to " + std::to_string(kMaxVoicesPerSound));
      continue;
    }
    std::string error;
    std::optional<platform::WavClip> wav = platform::LoadWav(assets / "audio" / relative, &error);
    if (!wav) {
      problem(where, error);
      continue;
    }
    clip.sampleRate = wav->sampleRate;
    clip.samples = std::move(wav->samples);
    clips.push_back(std::move(clip));
  }
  if (problems.Count() != before) return std::nullopt;
  return FromClips(std::move(clips));
}

SoundBank SoundBank::FromClips(std::vector<SoundClip> clips) {
  // Names should be unique, which Load ensures. Equal names passed in directly end up in no fixed
  // order, and Find returns the first of them.
  std::sort(clips.begin(), clips.end(), [](const SoundClip& a, const SoundClip& b) { return a.name < b.name; });
  SoundBank bank;
  bank.clips_ = std::move(clips);
  return bank;
}

int SoundBank::Find(std::string_view name) const {
  // lower_bound gives the first name not less than the key, which may be another name: with "dig"
  // and "drop", "door" lands on "drop". Hence the equality test.
  auto it = std::lower_bound(clips_.begin(), clips_.end(), name,
                             [](const SoundClip& clip, std::string_view key) { return clip.name < key; });
  return it != clips_.end() && it->name == name ? static_cast<int>(it - clips_.begin()) : -1;
}

}  // namespace burrow::engine
