// `cmake --install` into a fresh prefix, then the installed game started from elsewhere: it finds its own assets
// under the prefix, and a desktop finds its entry and icons where it looks for them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/TempFolder.h"
#include "platform/Screenshot.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::ReadText;
using engine::testing::TempFolder;

int Shell(const std::string& command, const fs::path& log) {
  const int raw = std::system((command + " > \"" + log.string() + "\" 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(InstallTest, TheInstalledGameRunsFromItsPrefixWithItsDesktopEntryAndIcons) {
  TempFolder folder;
  const fs::path prefix = folder / "prefix";
  ASSERT_EQ(Shell("cmake --install \"" BURROW_BUILD_DIR "\" --prefix \"" + prefix.string() + "\"", folder / "install.log"),
            0)
      << ReadText(folder / "install.log");

  // Started from the root folder, far from the source tree, with the source tree's assets out of its reach.
  const fs::path log = folder / "run.log";
  const int status = Shell("cd / && \"" + (prefix / "bin" / "burrow").string() + "\" --headless --frames 30 --data-dir \"" +
                               (folder / "data").string() + "\"",
                           log);
  const std::string output = ReadText(log);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Game data from " + (prefix / "share" / "burrow" / "assets").string()), std::string::npos)
      << output;
  EXPECT_NE(output.find("Loaded scene 'Base'"), std::string::npos) << output;

  const std::string entry = ReadText(prefix / "share" / "applications" / "burrow.desktop");
  for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nExec=burrow\n", "\nIcon=burrow\n",
                           "\nCategories=Game;"})
    EXPECT_NE(entry.find(line), std::string::npos) << line << " in\n" << entry;
  if (std::system("command -v desktop-file-validate > /dev/null 2>&1") == 0) {
    EXPECT_EQ(Shell("desktop-file-validate \"" + (prefix / "share" / "applications" / "burrow.desktop").string() + "\"",
                    folder / "validate.log"),
              0)
        << ReadText(folder / "validate.log");
  }

  for (const int size : {16, 32, 48, 64, 128, 256, 512}) {
    const std::string side = std::to_string(size);
    const fs::path icon = prefix / "share" / "icons" / "hicolor" / (side + "x" + side) / "apps" / "burrow.png";
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(icon, width, height, rgba, &error)) << error;
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
    EXPECT_EQ(rgba[3], 0) << "a rounded square: its corner is see-through";
    EXPECT_EQ(rgba[(static_cast<size_t>(size / 2) * static_cast<size_t>(size) + static_cast<size_t>(size / 2)) * 4 + 3],
              255)
        << "and its middle solid";
  }
}

}  // namespace
}  // namespace burrow::app
