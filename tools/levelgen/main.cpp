// levelgen: builds level scenes from recipes.
//
//   levelgen [--assets DIR] [--out DIR] RECIPE|FOLDER...   write <out>/<name>.json (default DIR/scenes)
//   levelgen --check [--assets DIR] RECIPE|FOLDER...       exit 1 unless every scene in DIR/scenes is
//                                                          exactly what its recipe gives
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "../common/RecipeFiles.h"
#include "LevelGenerator.h"
#include "Recipe.h"

namespace fs = std::filesystem;
using burrow::tools::ReadText;
using burrow::tools::RecipeFiles;
using namespace burrow::levelgen;

namespace {

constexpr int kExitDone = 0;
constexpr int kExitDiffers = 1;
// This code outranks kExitDiffers: a bad recipe overwrites the status, while a differing scene
// sets it only if it is still kExitDone.
constexpr int kExitBadInput = 2;

// Line number of the first difference, for a readable failure.
size_t FirstDifferentLine(const std::string& a, const std::string& b) {
  // The line number is the count of newlines passed before the mismatch, plus one: "a\nb" against
  // "a\nc" gives 2. If one text is a prefix of the other, the result is the line where the shorter
  // one stops.
  size_t line = 1;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) return line;
    if (a[i] == '\n') ++line;
  }
  return line;
}

void Usage() {
  std::cerr << "usage: levelgen [--assets DIR] [--out DIR] RECIPE|FOLDER...\n"
               "       levelgen --check [--assets DIR] RECIPE|FOLDER...\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  fs::path assets = "assets";
  std::optional<fs::path> out;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that takes a value needs an argument after it. A trailing --out fails the i + 1 <
    // argc test and ends up in the unknown-option branch.
    if (arg == "--check") {
      check = true;
    } else if ((arg == "--assets" || arg == "--out") && i + 1 < argc) {
      (arg == "--assets" ? assets : out.emplace()) = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return kExitDone;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "levelgen: unknown option '" << arg << "'\n";
      Usage();
      return kExitBadInput;
    } else {
      inputs.emplace_back(arg);
    }
  }
  // Checking compares against the scenes folder under the assets, so --check together with --out
  // is refused.
  if (inputs.empty() || (check && out)) {
    Usage();
    return kExitBadInput;
  }

  const std::vector<fs::path> recipes = RecipeFiles(inputs);

  const fs::path scenes = out ? *out : assets / "scenes";
  // Paths resolve against the assets folder. The error_code overload turns a filesystem failure
  // into false instead of an exception.
  auto assetExists = [&](const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(assets / path, ec);
  };
  int status = kExitDone;
  // A failing recipe sets the status and the loop moves on, so one run reports the problems of the
  // whole batch.
  for (const fs::path& path : recipes) {
    std::optional<std::string> text = ReadText(path);
    if (!text) {
      std::cerr << "levelgen: cannot read " << path.string() << "\n";
      status = kExitBadInput;
      continue;
    }
    std::vector<std::string> errors;
    std::optional<Recipe> recipe = ParseRecipe(*text, path.string(), errors);
    // The target file is named after the recipe's own name, so that name has to match the file's
    // stem: cave.json must be called "cave".
    if (recipe && recipe->name != path.stem().string())
      errors.push_back(path.string() + ": 'name' is '" + recipe->name + "', but the file says " + path.stem().string());
    if (!errors.empty()) {
      for (const std::string& error : errors) std::cerr << "levelgen: " << error << "\n";
      status = kExitBadInput;
      continue;
    }
    GeneratedLevel level = GenerateLevel(*recipe, assetExists);
    // Warnings are printed but leave the exit code alone, and the scene is still written or
    // compared.
    for (const std::string& warning : level.warnings) std::cerr << "levelgen: warning: " << warning << "\n";
    const fs::path target = scenes / (recipe->name + ".json");
    if (check) {
      std::optional<std::string> committed = ReadText(target);
      if (!committed) {
        std::cerr << "levelgen: " << target.string() << " is missing; run levelgen on " << path.string() << "\n";
        if (status == kExitDone) status = kExitDiffers;
      } else if (*committed != level.text) {
        std::cerr << "levelgen: " << target.string() << " differs from what " << path.string() << " gives (line "
                  << FirstDifferentLine(*committed, level.text) << "); regenerate it\n";
        if (status == kExitDone) status = kExitDiffers;
      } else {
        std::cout << recipe->name << ": up to date\n";
      }
      continue;
    }
    std::error_code ec;
    // The error code is not examined here: if the folder cannot be made, opening the file fails
    // and the flush test below reports it.
    fs::create_directories(scenes, ec);
    // Binary mode prevents newline translation, so the file gets exactly the bytes of level.text
    // that --check compares.
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << level.text;
    if (!file.flush()) {
      std::cerr << "levelgen: cannot write " << target.string() << "\n";
      status = kExitBadInput;
      continue;
    }
    std::cout << recipe->name << ": " << target.string() << "\n";
  }
  return status;
}
