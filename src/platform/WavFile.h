#pragma once
// WAV files of sound: read through SDL (any format it knows, turned into mono float samples) and written as
// 16-bit mono PCM, whole or streamed sample block by sample block.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace burrow::platform {

struct WavClip {
  int sampleRate = 0;
  std::vector<float> samples = {};  // mono, -1..1
};

// Stereo and wider files are mixed down to mono. Nullopt with `error` naming the file on failure.
[[nodiscard]] std::optional<WavClip> LoadWav(const std::filesystem::path& path, std::string* error = nullptr);

// The bytes of a 16-bit mono PCM file; samples are clamped to -1..1 and rounded to the nearest step.
std::vector<uint8_t> EncodeWav(std::span<const float> samples, int sampleRate);

// A 16-bit mono PCM file written as the samples come. The header's sizes are filled in by Close.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  [[nodiscard]] bool Open(const std::filesystem::path& path, int sampleRate, std::string* error = nullptr);
  // Converts through a buffer sized by the first blocks, so steady writes do not allocate.
  void Write(std::span<const float> samples);
  // False with `error` when anything since Open failed to reach the file.
  [[nodiscard]] bool Close(std::string* error = nullptr);
  bool IsOpen() const { return file_.is_open(); }
  uint64_t SamplesWritten() const { return samples_; }

 private:
  std::ofstream file_;
  std::filesystem::path path_ = {};
  std::vector<int16_t> buffer_ = {};
  int rate_ = 0;
  uint64_t samples_ = 0;
};

}  // namespace burrow::platform
