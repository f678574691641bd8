// soundgen: makes every sound and music loop of the game from its recipe.
//
//   soundgen [--assets DIR] RECIPE|FOLDER...   write DIR/audio/<name>.wav and DIR/audio/Sounds.json
//   soundgen --check [--assets DIR] RECIPE|FOLDER...
//                                              exit 1 unless DIR/audio holds exactly what the recipes give, no
//                                              file they do not make, and stays within the size budget
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "../common/RecipeFiles.h"
#include "SoundRecipe.h"
#include "Synth.h"
#include "platform/WavFile.h"

namespace fs = std::filesystem;
using burrow::tools::ReadText;
using burrow::tools::RecipeFiles;
using namespace burrow::soundgen;

namespace {

constexpr int kExitDone = 0;
// Also returned when the audio exceeds the budget, in writing mode as well as with --check.
constexpr int kExitDiffers = 1;
constexpr int kExitBadInput = 2;
constexpr uintmax_t kBudgetBytes = 4u * 1024u * 1024u;  // every audio asset together
constexpr const char* kManifest = "Sounds.json";

// A finished file held in memory, so that writing, comparing and measuring all work on the same
// bytes.
struct Output {
  std::string file;
  std::string bytes;
};

void Usage() {
  std::cerr << "usage: soundgen [--assets DIR] RECIPE|FOLDER...\n"
               "       soundgen --check [--assets DIR] RECIPE|FOLDER...\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  fs::path assets = "assets";
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return kExitDone;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "soundgen: unknown option '" << arg << "'\n";
      Usage();
      return kExitBadInput;
    } else {
      inputs.emplace_back(arg);
    }
  }
  if (inputs.empty()) {
    Usage();
    return kExitBadInput;
  }

  const std::vector<fs::path> recipes = RecipeFiles(inputs);

  int status = kExitDone;
  // Results are gathered here first and touch the disk only after all recipes have been rendered.
  std::vector<Output> outputs;
  nlohmann::json sounds = nlohmann::json::array();
  // A failing recipe is skipped and the loop goes on, so one run lists the problems of the whole
  // batch.
  for (const fs::path& path : recipes) {
    std::optional<std::string> text = ReadText(path);
    if (!text) {
      std::cerr << "soundgen: cannot read " << path.string() << "\n";
      status = kExitBadInput;
      continue;
    }
    std::vector<std::string> errors;
    std::optional<Recipe> recipe;
    // ParseRecipe reports most problems through errors, but the JSON library throws when a field
    // such as "loop" holds the wrong type. Catching it here gives that recipe an ordinary error
    // line and lets the others be read.
    try {
      recipe = ParseRecipe(*text, path.string(), errors);
    } catch (const std::exception& wrong) {
      errors.push_back(path.string() + ": " + wrong.what());
    }
    // The name decides the name of the wav file, so it has to match the recipe's stem: door.json
    // must be called "door".
    if (recipe && recipe->name != path.stem().string())
      errors.push_back(path.string() + ": 'name' is '" + recipe->name + "', but the file says " + path.stem().string());
    if (!errors.empty()) {
      for (const std::string& error : errors) std::cerr << "soundgen: " << error << "\n";
      status = kExitBadInput;
      continue;
    }
    const std::vector<float> samples = Render(*recipe);
    const std::vector<uint8_t> wav = burrow::platform::EncodeWav(samples, kSampleRate);
    const std::string file = recipe->name + ".wav";
    outputs.push_back({file, std::string(wav.begin(), wav.end())});
    // Length comes from the samples actually rendered, not from the recipe. The manifest rounds it
    // to milliseconds: 10001 samples at 24000 Hz are listed as 0.417.
    const double seconds = static_cast<double>(samples.size()) / kSampleRate;
    sounds.push_back({{"name", recipe->name},
                      {"file", file},
                      {"seconds", std::round(seconds * 1000.0) / 1000.0},
                      {"volume", recipe->volume},
                      {"voices", recipe->voices},
                      {"loop", recipe->loop},
                      {"music", recipe->music}});
  }
  // One bad recipe stops the run before anything is written or compared; otherwise the manifest
  // would lack that sound.
  if (status != kExitDone) return status;
  nlohmann::json manifest = {{"sampleRate", kSampleRate}, {"sounds", sounds}};
  // The manifest is added once its list is complete, and from then on is treated like the wav
  // files: written, checked and counted in the budget. Changing the indent changes its bytes, so a
  // manifest already in the folder would fail --check.
  outputs.push_back({kManifest, manifest.dump(1) + "\n"});

  const fs::path folder = assets / "audio";
  uintmax_t total = 0;
  for (const Output& output : outputs) total += output.bytes.size();
  if (check) {
    // Collects the expected file names for the search for strays below.
    std::set<std::string> made;
    for (const Output& output : outputs) {
      made.insert(output.file);
      std::optional<std::string> committed = ReadText(folder / output.file);
      if (!committed) {
        std::cerr << "soundgen: " << (folder / output.file).string() << " is missing; run soundgen\n";
        status = kExitDiffers;
      } else if (*committed != output.bytes) {
        std::cerr << "soundgen: " << (folder / output.file).string()
                  << " differs from what its recipe gives; regenerate it\n";
        status = kExitDiffers;
      } else {
        std::cout << output.file << ": up to date\n";
      }
    }
    // Every sound the game ships is made here: nothing else may sit in the folder.
    std::error_code ec;
    // Only the top level is listed, and a subfolder counts as a stray too. If the folder cannot be
    // opened, the error code makes the loop empty instead of throwing; the files missing from it
    // were already reported above.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (made.contains(entry.path().filename().string())) continue;
      std::cerr << "soundgen: " << entry.path().string() << " is made by no recipe; remove it or add its recipe\n";
      status = kExitDiffers;
    }
  } else {
    std::error_code ec;
    // A failure to create the folder is not tested here, as it shows up when the first file cannot
    // be written.
    fs::create_directories(folder, ec);
    for (const Output& output : outputs) {
      std::ofstream file(folder / output.file, std::ios::binary | std::ios::trunc);
      file << output.bytes;
      // Flushing pushes buffered bytes out before the test, so a failed open and a failed write
      // are both noticed. The run stops at the first such file, leaving those written earlier in
      // place.
      if (!file.flush()) {
        std::cerr << "soundgen: cannot write " << (folder / output.file).string() << "\n";
        return kExitBadInput;
      }
    }
  }
  std::cout << "audio assets: " << outputs.size() << " files, " << total << " bytes of " << kBudgetBytes
            << " allowed\n";
  // The budget is tested in both modes. When writing, the files are already on disk by now, so
  // going over it changes the exit code but not the output.
  if (total > kBudgetBytes) {
    std::cerr << "soundgen: the audio assets take " << total << " bytes, over the budget of " << kBudgetBytes << "\n";
    return kExitDiffers;
  }
  return status;
}
