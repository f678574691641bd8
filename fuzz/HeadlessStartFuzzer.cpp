// The whole game started headless on an assets folder with one file damaged: the input's first line names
// the file ("scenes/Base.json"; a name that is none picks one by its bytes) and the rest is its new contents.
// Whatever the file holds, the program stops with status 2 and the problems named, or starts, plays with the
// autopilot and stops with status 0.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/Program.h"

namespace {

using namespace burrow;
namespace fs = std::filesystem;

struct Folder {
  fs::path assets;
  fs::path data;
  std::vector<std::string> files;  // relative to the assets folder, sorted
};
Folder gFolder;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWhole(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpGame();
  const fs::path root = fuzz::ScratchFolder("headless-start");
  gFolder.assets = root / "assets";
  gFolder.data = root / "data";
  fs::copy(fs::path(BURROW_SOURCE_DIR) / "assets", gFolder.assets, fs::copy_options::recursive);
  // The base scene and two levels keep a start quick; every template and resource is still checked.
  WriteWhole(gFolder.assets / "build.json", R"({"scenes": ["Base", "Level1", "Level2"]})");
  for (const auto& entry : fs::recursive_directory_iterator(gFolder.assets)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), gFolder.assets).generic_string();
    if (relative.starts_with("scenes/Level") && relative != "scenes/Level1.json" && relative != "scenes/Level2.json")
      continue;
    gFolder.files.push_back(relative);
  }
  std::sort(gFolder.files.begin(), gFolder.files.end());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const size_t newline = std::min(input.find('\n'), input.size());
  const std::string_view name = input.substr(0, newline);
  auto named = std::find(gFolder.files.begin(), gFolder.files.end(), name);
  const std::string& file =
      named != gFolder.files.end() ? *named : gFolder.files[std::hash<std::string_view>{}(name) % gFolder.files.size()];
  const fs::path path = gFolder.assets / file;
  const std::string original = ReadWhole(path);
  WriteWhole(path, input.substr(std::min(newline + 1, input.size())));
  std::error_code ec;
  fs::remove_all(gFolder.data, ec);

  const std::string assets = gFolder.assets.string();
  const std::string dataDir = gFolder.data.string();
  const char* argv[] = {"burrow",   "--headless", "--autoplay",      "--seed", "1", "--frames", "500",
                        "--assets", assets.c_str(), "--data-dir", dataDir.c_str()};
  const int status = app::RunProgram(static_cast<int>(std::size(argv)), const_cast<char**>(argv));
  WriteWhole(path, original);
  // 1 is "stopped by an unexpected failure": bad data must be named (2) or played (0).
  if (status != 0 && status != 2) __builtin_trap();
  return 0;
}
