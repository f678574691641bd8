#pragma once
// PNG files of rendered frames, written and read back (tests compare pixels).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace burrow::platform {

// `rgba` holds width * height * 4 bytes, top row first. False with `error` naming the file on failure.
[[nodiscard]] bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
                            std::string* error = nullptr);
// Reads any PNG as RGBA, top row first.
[[nodiscard]] bool ReadPng(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& rgba,
                           std::string* error = nullptr);

}  // namespace burrow::platform
