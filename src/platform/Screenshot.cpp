/*
 * Moves pixels between memory and PNG files through stb, whose code the defines above each include
 * compile privately into this source. Both directions use four 8-bit channels and rows without
 * padding.
 */
#include "platform/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace burrow::platform {

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  // Widening before the multiplication keeps large dimensions from overflowing int. A longer
  // buffer passes, and its tail is ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "no pixels to write to " + path.string();
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

bool ReadPng(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& rgba,
             std::string* error) {
  int channels = 0;
  // The final 4 forces RGBA whatever the file stores; `channels` receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    if (error) *error = "cannot read " + path.string() + ": " + stbi_failure_reason();
    return false;
  }
  // stb owns `data`, so the pixels are copied before it is freed.
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace burrow::platform
