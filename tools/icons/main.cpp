// Writes the game's icon as PNG files in the freedesktop layout: <out>/hicolor/<N>x<N>/apps/burrow.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameIcon.h"
#include "platform/Screenshot.h"

// Asks for a fresh drawing at each size, stops at the first file that cannot be written and leaves
// the earlier ones in place. Exits with 2 on wrong arguments and 1 on a failed write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path file = out / "hicolor" / folder / "apps" / "burrow.png";
    // The result goes unread: a folder that could not be made shows up as a failed write below.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!burrow::platform::WritePng(file, size, size, burrow::app::DrawGameIcon(size), &error)) {
      std::fprintf(stderr, "make_icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
